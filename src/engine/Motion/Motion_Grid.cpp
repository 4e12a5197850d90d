/*
 * Marks obstacles on grids of cells and searches them breadth-first for a route, which is written
 * into a path. Grids live in a global table and are addressed by index. A cell holds -1 when
 * blocked and 0 when free; during a search, positive numbers record the distance from the start,
 * and they are wiped before the search returns. The searches share one queue, so they must not
 * overlap.
 */
#include "Motion/Motion_Grid.h"

#include <algorithm>
#include <cstring>

#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptValue.h"
#include "Graphics/Graphics_Draw.h"
#include "Object/Instance_Class.h"
#include "Object/Instance_Services.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "Platform/MemoryManager.h"
#include "Support/DS_Registry.h"
#include "Support/Support_Data_Structures.h"


namespace {

// Slots of destroyed grids stay in the table as null, so the other ids keep their meaning.
CGrid** g_Grids = nullptr;
int g_GridCount = 0;

// The search queue shared by all grids: a ring of cell indices whose
// capacity is a power of two, doubled when a push finds it full.
struct SearchQueue {
    int32_t* items = nullptr;
    int32_t capacity = -1;
    int32_t head = 0, tail = 0, count = 0;

    // The buffer is kept, so later searches reuse what earlier ones grew.
    void Clear() { head = tail = count = 0; }
    void Push(int32_t v) {
        // One slot always stays empty, so a capacity of 4096 holds 4095 indices. The masks work
        // only because the capacity is a power of two.
        if (capacity < 0 || ((tail + 1) & (capacity - 1)) == head) Grow();
        items[tail] = v;
        tail = (tail + 1) & (capacity - 1);
        count++;
    }
    // Does not test for an empty queue; the caller checks count first.
    int32_t Pop() {
        int32_t v = items[head];
        head = (head + 1) & (capacity - 1);
        count--;
        return v;
    }
    void Grow() {
        int32_t newCapacity = capacity < 0 ? 4096 : capacity * 2;
        auto* grown = (int32_t*)MemAlloc(sizeof(int32_t) * newCapacity);
        // Unrolls the ring so that the oldest item lands at index 0. With head 10 and capacity
        // 4096, item 4086 comes from slot 0, because 4096 & 4095 is 0. On the first call count is
        // 0 and nothing is read.
        for (int i = 0; i < count; i++) grown[i] = items[(head + i) & (capacity - 1)];
        MemFree(items);
        items = grown;
        capacity = newCapacity;
        head = 0;
        tail = count;
    }
};
SearchQueue g_Queue;

}  // namespace

// Negative cell counts become 0, and at least one element is allocated. The cells hold no defined
// values until ClearAll runs, which MotionGrid_Create does right away.
CGrid::CGrid(int l, int t, int h, int v, int cw, int ch)
    : left(l), top(t), cell_width(cw), cell_height(ch), hcells(h > 0 ? h : 0), vcells(v > 0 ? v : 0) {
    cell_count = hcells * vcells;
    cells = (int32_t*)MemAlloc(sizeof(int32_t) * (cell_count > 0 ? cell_count : 1));
}

CGrid::~CGrid() { MemFree(cells); }

void CGrid::ClearAll() { memset(cells, 0, sizeof(int32_t) * cell_count); }

// Cell ranges use integer divisions truncating toward zero.
static void CellRange(int a, int b, int origin, int size, int count, int* from, int* to) {
    *from = (std::min(a, b) - origin) / size;
    *to = (std::max(a, b) - origin) / size;
    // Clamping keeps the indices inside the grid. With 10 columns of 16 pixels from 0, x from 200
    // to 210 gives 12 to 9, an empty range that the callers' loops skip.
    if (*from < 0) *from = 0;
    if (*to > count - 1) *to = count - 1;
}

void CGrid::SetRectangle(int x1, int y1, int x2, int y2, int value) {
    // A size of zero would divide by zero in CellRange.
    if (cell_width <= 0 || cell_height <= 0) return;
    int i0, i1, j0, j1;
    CellRange(x1, x2, left, cell_width, hcells, &i0, &i1);
    CellRange(y1, y2, top, cell_height, vcells, &j0, &j1);
    for (int i = i0; i <= i1; i++)
        for (int j = j0; j <= j1; j++) Cell(i, j) = value;
}

// Without precise, every cell under the bounding box is blocked. With it, the box only picks
// candidates, and each is blocked if the instance collides with its rectangle.
void CGrid::AddInstance(CInstance* inst, bool precise) {
    if (cell_width <= 0 || cell_height <= 0) return;
    IntRect b = inst->GetBoundingBox();
    int i0, i1, j0, j1;
    CellRange(b.left, b.right, left, cell_width, hcells, &i0, &i1);
    CellRange(b.top, b.bottom, top, cell_height, vcells, &j0, &j1);
    for (int i = i0; i <= i1; i++)
        for (int j = j0; j <= j1; j++) {
            if (!precise) {
                Cell(i, j) = -1;
                continue;
            }
            // An already blocked cell cannot change, so the collision test is spared.
            if (Cell(i, j) == -1) continue;
            float x1 = (float)(i * cell_width + left), y1 = (float)(j * cell_height + top);
            // The far edge is inclusive: with left 0 and width 16, column 2 spans 32 to 47 and
            // column 3 starts at 48.
            float x2 = (float)((i + 1) * cell_width + left - 1), y2 = (float)((j + 1) * cell_height + top - 1);
            if (inst->CollisionRectangle(x1, y1, x2, y2, true)) Cell(i, j) = -1;
        }
}

void CGrid::Draw() {
    for (int i = 0; i < hcells; i++)
        for (int j = 0; j < vcells; j++) {
            const uint32_t colour = Cell(i, j) == -1 ? 0x0000FFu : 0x008000u;
            Draw_RectangleColour((float)(left + i * cell_width), (float)(top + j * cell_height),
                                 (float)(left + (i + 1) * cell_width), (float)(top + (j + 1) * cell_height), colour,
                                 colour, colour, colour, false);
        }
}

// Floods outward from the start, numbering cells by steps, then walks the falling numbers back
// from the goal. Returns false if either end is outside the grid or blocked, or if no route
// exists; the path is then left as it was.
bool CGrid::FindPath(int path, int xs, int ys, int xg, int yg, bool diagonal) {
    if (!Path_Exists(path)) return false;
    g_Queue.Clear();
    auto cellOf = [&](int x, int y, int* i, int* j) {
        // This test also rejects grids without cells or with a cell size of zero or less, so the
        // divisions below never see a zero.
        if (x < left || x >= left + cell_width * hcells || y < top || y >= top + cell_height * vcells) return false;
        *i = (x - left) / cell_width;
        *j = (y - top) / cell_height;
        return Cell(*i, *j) != -1;
    };
    int si, sj, gi, gj;
    if (!cellOf(xs, ys, &si, &sj) || !cellOf(xg, yg, &gi, &gj)) return false;
    auto freeCell = [&](int i, int j) { return Inside(i, j) && Cell(i, j) == 0; };

    // Starting at 1 rather than 0 keeps the start from counting as free and being entered again.
    Cell(si, sj) = 1;
    // A cell is queued as one number: with 10 rows, column 3 and row 4 give 34, and 34 / 10 and 34
    // % 10 restore them.
    g_Queue.Push(si * vcells + sj);
    bool found = false;
    while (g_Queue.count > 0) {
        int32_t c = g_Queue.Pop();
        int i = c / vcells, j = c % vcells;
        if (i == gi && j == gj) {
            found = true;
            break;
        }
        int w = Cell(i, j) + 1;
        // Which neighbours are free is decided before any of them changes.
        bool L = freeCell(i - 1, j), R = freeCell(i + 1, j), U = freeCell(i, j - 1), D = freeCell(i, j + 1);
        // reach makes a cell non-zero, so testing D or L after the straight steps would fail and
        // suppress the diagonals.
        bool DL = freeCell(i - 1, j + 1), UL = freeCell(i - 1, j - 1), DR = freeCell(i + 1, j + 1),
             UR = freeCell(i + 1, j - 1);
        auto reach = [&](int ni, int nj) {
            Cell(ni, nj) = w;
            g_Queue.Push(ni * vcells + nj);
        };
        if (L) reach(i - 1, j);
        if (R) reach(i + 1, j);
        if (U) reach(i, j - 1);
        if (D) reach(i, j + 1);
        if (diagonal) {
            // A diagonal step is taken only when both cells beside it are free as well.
            if (DL && D && L) reach(i - 1, j + 1);
            if (UL && U && L) reach(i - 1, j - 1);
            if (DR && D && R) reach(i + 1, j + 1);
            if (UR && U && R) reach(i + 1, j - 1);
        }
    }

    if (found) {
        CPathClass* p = Path_Get(path);
        p->Clear();
        p->SetKind(0);
        p->SetClosed(false);
        auto add = [&](float x, float y) { p->AddPoint(x, y, 100); };
        add((float)xg, (float)yg);
        int i = gi, j = gj;
        // The first four steps must remain the straight ones, as a search without diagonals uses
        // just those. The order also settles ties: straight predecessors win over diagonal ones.
        static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        while (!(i == si && j == sj)) {
            int want = Cell(i, j) - 1;
            bool moved = false;
            for (int k = 0; k < (diagonal ? 8 : 4) && !moved; k++) {
                int ni = i + kSteps[k][0], nj = j + kSteps[k][1];
                if (Inside(ni, nj) && Cell(ni, nj) == want) {
                    i = ni;
                    j = nj;
                    moved = true;
                }
            }
            if (!moved) break;  // cannot happen: every reached cell has a predecessor
            // The start cell's centre is left out because the exact start position is added after
            // the loop. If start and goal share a cell, the path is just those two points.
            if (!(i == si && j == sj))
                add((float)(i * cell_width + left + cell_width / 2), (float)(j * cell_height + top + cell_height / 2));
        }
        add((float)xs, (float)ys);
        // Points were gathered from goal to start, so they are turned round.
        p->Reverse();
    }
    // Removes the distances and leaves blocked cells at -1; leftovers would look occupied to the
    // next search.
    for (int k = 0; k < cell_count; k++)
        if (cells[k] > 0) cells[k] = 0;
    return found;
}

int MotionGrid_Create(int left, int top, int hcells, int vcells, int cellWidth, int cellHeight) {
    // The cells fit in memory as a data-structure grid's do, and every cell's
    // corner stays a 32-bit coordinate.
    const int64_t cells = int64_t(std::max(hcells, 0)) * std::max(vcells, 0);
    // 64-bit arithmetic keeps the check itself from overflowing: 50000 columns of 100000 pixels
    // make 5000000000.
    const int64_t right = left + int64_t(cellWidth) * std::max(hcells, 0);
    const int64_t bottom = top + int64_t(cellHeight) * std::max(vcells, 0);
    if (cells > DS_GRID_MAX_CELLS || right < INT32_MIN || right > INT32_MAX || bottom < INT32_MIN ||
        bottom > INT32_MAX) {
        g_OutputConsole.Output("mp_grid_create: Invalid grid size\n");
        return -1;
    }
    // The lowest empty slot is reused, so after grid 1 of 0 to 2 is destroyed, the next grid gets
    // id 1.
    int id = 0;
    while (id < g_GridCount && g_Grids[id]) id++;
    if (id == g_GridCount) {
        g_Grids = (CGrid**)MemRealloc(g_Grids, sizeof(CGrid*) * (g_GridCount + 1));
        g_GridCount++;
    }
    g_Grids[id] = new CGrid(left, top, hcells, vcells, cellWidth, cellHeight);
    g_Grids[id]->ClearAll();
    return id;
}

// Gives null both for an id out of range and for a destroyed grid.
CGrid* MotionGrid_Get(int id) { return id >= 0 && id < g_GridCount ? g_Grids[id] : nullptr; }

void MotionGrid_Destroy(int id) {
    if (!MotionGrid_Get(id)) return;
    delete g_Grids[id];
    g_Grids[id] = nullptr;
}

// Also drops the table itself, so ids start from 0 again.
void MotionGrid_FreeAll() {
    for (int i = 0; i < g_GridCount; i++) delete g_Grids[i];
    MemFree(g_Grids);
    g_Grids = nullptr;
    g_GridCount = 0;
}

// Copies each cell as a real number, so blocked cells arrive as -1. Both grids must exist and have
// equal dimensions; otherwise an error is reported and nothing is copied.
void MotionGrid_ToDsGrid(int source, int destination) {
    CGrid* grid = MotionGrid_Get(source);
    int32_t count = 0;
    CDS_Grid** table = DsGrid_GetTable(&count);
    CDS_Grid* ds = table && destination >= 0 && destination < count ? table[destination] : nullptr;
    if (!grid || !ds) {
        Error_ReportRuntime("Invalid source or destination grid", false);
        return;
    }
    if (ds->m_width != grid->hcells || ds->m_height != grid->vcells) {
        Error_ReportRuntime("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    for (int i = 0; i < grid->hcells; i++)
        for (int j = 0; j < grid->vcells; j++) {
            ScriptValue v;
            ScriptValue_InitReal(&v, grid->Cell(i, j));
            ds->SetCell(i, j, &v);
        }
}
