/*
 * Checks the motion planning grid: its path search, id handling, copy into a ds grid, drawing and
 * angle helpers. The search is compared with an independent breadth-first search on random grids,
 * and then hand-made grids pin down tie-breaking, corners and forbidden cells. Found paths are
 * written to path 0 of the fake asset services, where the tests read them back. Grids sit in a
 * global table, so both fixtures free them all in TearDown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "Motion/Motion_Grid.h"
#include "Motion/Motion_Planning.h"
#include "Function/Function_Data_Structures.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/FakeInstanceServices.h"
#include "support/RuntimeErrorCapture.h"

namespace {

struct Grids : ::testing::Test {
    FakeInstanceServices assets;
    void SetUp() override { assets.SetPath(0, {}); }
    void TearDown() override { MotionGrid_FreeAll(); }
    std::vector<FakeInstanceServices::Point> Path() { return FakeInstanceServices::PathPoints(0); }
};

// The shortest number of moves between two cells by brute force, with a
// diagonal move allowed only when both cells beside it are free.
int BruteForceMoves(CGrid* g, int si, int sj, int gi, int gj, bool diagonal) {
    // -1 marks a cell not yet reached. Cells are numbered column by column, so (i, j) is i *
    // vcells + j, the same size as the grid's own cell array.
    std::vector<int> dist(g->cell_count, -1);
    std::deque<std::pair<int, int>> q{{si, sj}};
    dist[si * g->vcells + sj] = 0;
    auto freeCell = [&](int i, int j) { return g->Inside(i, j) && g->Cell(i, j) == 0; };
    while (!q.empty()) {
        auto [i, j] = q.front();
        q.pop_front();
        // The queue hands out cells in order of distance, so the first time the goal comes out its
        // distance is the shortest.
        if (i == gi && j == gj) return dist[i * g->vcells + j];
        for (int di = -1; di <= 1; di++)
            for (int dj = -1; dj <= 1; dj++) {
                if ((di == 0 && dj == 0) || (!diagonal && di != 0 && dj != 0)) continue;
                int ni = i + di, nj = j + dj;
                if (!freeCell(ni, nj) || dist[ni * g->vcells + nj] >= 0) continue;
                if (di != 0 && dj != 0 && !(freeCell(i + di, j) && freeCell(i, j + dj))) continue;
                dist[ni * g->vcells + nj] = dist[i * g->vcells + j] + 1;
                q.push_back({ni, nj});
            }
    }
    return -1;
}

TEST_F(Grids, PathSearchMatchesBruteForceOnSmallGrids) {
    // A fixed seed makes every run search the same 400 grids, so the n printed on a failure
    // identifies a repeatable case.
    std::mt19937 rng(17);
    int searches = 0;
    for (int n = 0; n < 400; n++) {
        int w = 2 + rng() % 8, h = 2 + rng() % 8;
        int id = MotionGrid_Create(100, 50, w, h, 10, 8);
        CGrid* g = MotionGrid_Get(id);
        for (int k = 0; k < g->cell_count; k++) g->cells[k] = rng() % 10 < 3 ? -1 : 0;
        // Kept to prove that a search, found or not, puts every cell value back; the next search
        // on the same grid depends on it.
        std::vector<int32_t> before(g->cells, g->cells + g->cell_count);
        int si = rng() % w, sj = rng() % h, gi = rng() % w, gj = rng() % h;
        bool diagonal = rng() % 2;
        // The points lie off-centre inside their cells, the goal on the last whole unit of its
        // cell. With gi = 2 the goal x is 129, and (129 - 100) / 10 is still column 2.
        int xs = 100 + si * 10 + 3, ys = 50 + sj * 8 + 2, xg = 100 + gi * 10 + 9, yg = 50 + gj * 8 + 7;
        bool startOk = g->Cell(si, sj) == 0, goalOk = g->Cell(gi, gj) == 0;
        // BruteForceMoves never tests its starting cell, so blocked ends are ruled out here before
        // it is asked.
        int expected = startOk && goalOk ? BruteForceMoves(g, si, sj, gi, gj, diagonal) : -1;
        // A one-point marker path: a found path has at least two points, so a size of 1 afterwards
        // shows that a failed search wrote nothing.
        assets.SetPath(0, {{-1, -1}});
        bool found = g->FindPath(0, xs, ys, xg, yg, diagonal);
        EXPECT_EQ(found, expected >= 0) << n;
        EXPECT_EQ(std::vector<int32_t>(g->cells, g->cells + g->cell_count), before) << "distances left behind";
        if (!found) {
            EXPECT_EQ(Path().size(), 1u);  // untouched
        } else {
            searches++;
            auto p = Path();
            // The start point, the centres of the cells between, the goal point.
            ASSERT_EQ((int)p.size(), expected == 0 ? 2 : expected + 1) << n;
            EXPECT_EQ(p.front().x, xs);
            EXPECT_EQ(p.back().y, yg);
            for (size_t k = 1; k + 1 < p.size(); k++) {
                int i = ((int)p[k].x - 100) / 10, j = ((int)p[k].y - 50) / 8;
                EXPECT_EQ(g->Cell(i, j), 0) << "through a forbidden cell";
                EXPECT_EQ((int)p[k].x, 100 + i * 10 + 5);
            }
        }
        MotionGrid_Destroy(id);
    }
    // Guards against the loop passing because hardly any grid had a path.
    EXPECT_GT(searches, 100);
}

// On an empty grid every six-move staircase is equally short, so the result shows the tie-break.
// Walking back from (35, 35), left is taken until column 0 and then up, which reads forwards as
// down first, then right. With diagonals the three-move path is the only shortest one.
TEST_F(Grids, TheWalkBackTriesLeftBeforeUp) {
    CGrid* g = MotionGrid_Get(MotionGrid_Create(0, 0, 10, 10, 10, 10));
    ASSERT_TRUE(g->FindPath(0, 5, 5, 35, 35, false));
    std::vector<std::pair<int, int>> cells;
    for (auto& p : Path()) cells.push_back({(int)p.x, (int)p.y});
    std::vector<std::pair<int, int>> want{{5, 5}, {5, 15}, {5, 25}, {5, 35}, {15, 35}, {25, 35}, {35, 35}};
    EXPECT_EQ(cells, want);
    ASSERT_TRUE(g->FindPath(0, 5, 5, 35, 35, true));
    cells.clear();
    for (auto& p : Path()) cells.push_back({(int)p.x, (int)p.y});
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{5, 5}, {15, 15}, {25, 25}, {35, 35}}));
}

// The two forbidden cells touch at the corner between start and goal, so the single diagonal step
// is the only way across and must be refused.
TEST_F(Grids, CornersAreNeverCut) {
    CGrid* g = MotionGrid_Get(MotionGrid_Create(0, 0, 2, 2, 10, 10));
    g->Cell(1, 0) = -1;
    g->Cell(0, 1) = -1;
    EXPECT_FALSE(g->FindPath(0, 5, 5, 15, 15, true));
}

TEST_F(Grids, GoalsOnForbiddenCellsAndRectangles) {
    CGrid* g = MotionGrid_Get(MotionGrid_Create(0, 0, 4, 4, 10, 10));
    // In cells of 10, -5 / 10 truncates to 0 and 12 / 10 to 1, so columns 0 and 1 of row 0 are
    // filled and column 2 stays free.
    g->SetRectangle(-5, -5, 12, 3, -1);  // truncation reaches cell 0 from the left
    EXPECT_EQ(g->Cell(0, 0), -1);
    EXPECT_EQ(g->Cell(1, 0), -1);
    EXPECT_EQ(g->Cell(2, 0), 0);
    assets.SetPath(0, {{7, 7}});
    EXPECT_FALSE(g->FindPath(0, 35, 35, 5, 5, false));
    EXPECT_EQ(Path().size(), 1u);
    EXPECT_FALSE(g->FindPath(0, -1, 5, 35, 35, false));  // outside the grid
}

// The literal ids need an empty table at the start. Grid 2 stays alive throughout, so the freed 0
// and 1 must be handed out again before any new id.
TEST_F(Grids, IdsAreReusedLowestFirst) {
    EXPECT_EQ(MotionGrid_Create(0, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(MotionGrid_Create(0, 0, 1, 1, 1, 1), 1);
    EXPECT_EQ(MotionGrid_Create(0, 0, 1, 1, 1, 1), 2);
    MotionGrid_Destroy(1);
    MotionGrid_Destroy(0);
    EXPECT_EQ(MotionGrid_Create(0, 0, 1, 1, 1, 1), 0);
    EXPECT_EQ(MotionGrid_Create(0, 0, 1, 1, 1, 1), 1);
}

TEST_F(Grids, ToDsGridChecksSizes) {
    int id = MotionGrid_Create(0, 0, 4, 3, 1, 1);
    // An off-diagonal cell, so a copy that swapped columns and rows would miss it.
    MotionGrid_Get(id)->Cell(2, 1) = -1;
    int wrong = DsGrid_Create(3, 3), right = DsGrid_Create(4, 3);
    RuntimeErrorCapture errors;
    MotionGrid_ToDsGrid(id, wrong);
    EXPECT_EQ(errors.Take(), "Error, grid sizes do not match (mp_grid_to_ds_grid) ");
    MotionGrid_ToDsGrid(id, 999);
    EXPECT_EQ(errors.Take(), "Invalid source or destination grid");
    MotionGrid_ToDsGrid(id, right);
    EXPECT_FALSE(errors.Raised());
    EXPECT_EQ(DsGrid_GetCell(right, 2, 1)->real, -1);
    EXPECT_EQ(DsGrid_GetCell(right, 0, 0)->real, 0);
}

// Every cell is a filled rectangle, red where forbidden, green where free,
// columns outer and rows inner.
struct GridDrawing : NullGraphicsTest {
    void SetUp() override {
        NullGraphicsTest::SetUp();
        Draw_Init();
        // Full alpha gives the 0xFF in the top byte of the colours expected below.
        Draw_SetAlpha(1);
    }
    void TearDown() override {
        MotionGrid_FreeAll();
        NullGraphicsTest::TearDown();
    }
};

TEST_F(GridDrawing, CellsAreRedWhenForbiddenAndGreenWhenFree) {
    CGrid* g = MotionGrid_Get(MotionGrid_Create(100, 50, 2, 2, 10, 8));
    g->Cell(1, 0) = -1;
    g->Draw();
    const std::vector<CapturedDraw> d = CaptureDraws(dev);
    ASSERT_EQ(d.size(), 4u);
    const uint32_t red = 0xFFFF0000u, green = 0xFF008000u;  // as the device takes them: 0xAARRGGBB
    const struct { float x, y; uint32_t colour; } cells[] = {
        {100, 50, green}, {100, 58, green}, {110, 50, red}, {110, 58, green}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(d[k].vertices[0].x, cells[k].x) << k;
        EXPECT_FLOAT_EQ(d[k].vertices[0].y, cells[k].y) << k;
        for (const auto& v : d[k].vertices) EXPECT_EQ(v.colour, cells[k].colour) << k;
    }
}

TEST(MotionGeometry, DirectionsAndAngles) {
    EXPECT_EQ(MP_PointDirection(0, 0, 10, 0), 0);
    // The y axis points down while angles grow anticlockwise, so a target below is at 270 and one
    // above at 90.
    EXPECT_EQ(MP_PointDirection(0, 0, 0, 10), 270);
    EXPECT_NEAR(MP_PointDirection(0, 0, -10, 0), 180, 1e-4);
    EXPECT_EQ(MP_PointDirection(0, 0, 0, -10), 90);
    // The difference wraps round the circle: 350 to 10 is 20 rather than 340, and -90 and 270 are
    // the same direction.
    EXPECT_EQ(MP_AngleDifference(350, 10), 20);
    EXPECT_EQ(MP_AngleDifference(0, 180), 180);
    EXPECT_EQ(MP_AngleDifference(-90, 270), 0);
}

TEST(MotionGeometry, PotentialSettingsAreRaisedToOne) {
    MP_SetPotentialSettings(0, 0, 0, false);
    EXPECT_EQ(PotentialMaxRot, 1);
    EXPECT_EQ(PotentialRotStep, 1);
    EXPECT_EQ(PotentialAhead, 1);
    EXPECT_FALSE(PotentialOnSpot);
    // These settings are globals, so the values of 1 are replaced before another test can run with
    // them.
    MP_SetPotentialSettings(30, 10, 3, true);
}

}  // namespace
