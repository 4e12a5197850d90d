#pragma once
// Motion-planning grids (mp_grid_*): a rectangle of the room cut into
// cells, each free (0) or forbidden (-1), and the breadth-first search of
// the shortest cell path between two points into a path resource.

#include <cstdint>

class CInstance;

class CGrid {
public:
    int32_t left, top;
    int32_t cell_width, cell_height;
    int32_t hcells, vcells;
    int32_t* cells;  // cell (i, j) at i * vcells + j; positive values are distances during a search
    int32_t cell_count;

    CGrid(int left, int top, int hcells, int vcells, int cellWidth, int cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    bool Inside(int i, int j) const { return i >= 0 && i < hcells && j >= 0 && j < vcells; }
    int32_t& Cell(int i, int j) { return cells[i * vcells + j]; }
    void ClearAll();
    void SetRectangle(int x1, int y1, int x2, int y2, int value);
    void AddInstance(CInstance* inst, bool precise);
    bool FindPath(int path, int xs, int ys, int xg, int yg, bool allowDiagonal);
    void Draw();
};

int MotionGrid_Create(int left, int top, int hcells, int vcells, int cellWidth, int cellHeight);
CGrid* MotionGrid_Get(int id);
void MotionGrid_Destroy(int id);
void MotionGrid_FreeAll();
void MotionGrid_ToDsGrid(int source, int destination);

