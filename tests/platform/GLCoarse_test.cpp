// Which draws land on whole blocks of their target's pixels.
#include "platform/GLCoarse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// One quad: pixels (x0, y0)-(x1, y1) showing texels (u0, v0)-(u1, v1) in
// one colour.
struct CoarseCaseQuad {
    double x0, y0, x1, y1, u0, v0, u1, v1;
    uint32_t colour = 0xFFFFFFFFu;
};

struct CoarseDraw {
    std::vector<GLCoverVertex> vertices;
    std::vector<uint32_t> colours;
};

// Two triangles of a list, in the batch's order.
CoarseDraw CoarseList(const std::vector<CoarseCaseQuad>& quads) {
    CoarseDraw d;
    for (const CoarseCaseQuad& q : quads) {
        const GLCoverVertex lt{q.x0, q.y0, q.u0, q.v0}, rt{q.x1, q.y0, q.u1, q.v0}, rb{q.x1, q.y1, q.u1, q.v1},
            lb{q.x0, q.y1, q.u0, q.v1};
        d.vertices.insert(d.vertices.end(), {lt, rt, rb, rb, lb, lt});
        d.colours.insert(d.colours.end(), 6, q.colour);
    }
    return d;
}

// Square blocks of n pixels.
GLCoarseBlock Sq(int n) { return {n, n}; }

// The block size, when every quad of the draw fits it, as "w x h".
std::string BlockSize(const CoarseDraw& d, bool textured, const GfxRect& area, GLCoarseBlock block,
                      bool strip = false) {
    int leading = 0;
    const GLCoarseBlock size = GLCoarse_BlockSize(d.vertices.data(), d.colours.data(),
                                                  static_cast<int>(d.vertices.size()), strip, textured, area, block,
                                                  &leading);
    if (!size || leading != static_cast<int>(d.vertices.size()) / (strip ? 4 : 6)) return "none";
    return std::to_string(size.w) + " x " + std::to_string(size.h);
}

TEST(GLCoarse, DrawsOnWholeBlocksAndTheirSize) {
    const GfxRect view{0, 0, 960, 600};
    struct Case {
        const char* what;
        std::vector<CoarseCaseQuad> quads;
        bool textured;
        GLCoarseBlock block;  // the target's, none yet
        const char* size;     // found
    };
    const Case cases[] = {
        {"a layer at three times its size", {{0, 0, 96, 48, 10, 5, 42, 21}, {96, 0, 192, 48, 10, 5, 42, 21}}, true, {},
         "3 x 3"},
        {"mirrored", {{0, 0, 96, 48, 42, 5, 10, 21}}, true, {}, "3 x 3"},
        {"two pixels a texel", {{0, 0, 96, 48, 10, 5, 58, 29}}, true, {}, "2 x 2"},
        {"six pixels a texel: the largest size that fits", {{0, 0, 96, 48, 10, 5, 26, 13}}, true, {}, "6 x 6"},
        {"six pixels a texel on blocks of three", {{3, 6, 99, 54, 10, 5, 26, 13}}, true, Sq(3), "3 x 3"},
        {"a texel's edge inside each block", {{0, 0, 96, 48, 10.5, 5, 42.5, 21}}, true, {}, "none"},
        {"a pixel off the blocks both ways", {{1, 1, 97, 49, 10, 5, 42, 21}}, true, {}, "none"},
        {"a pixel off sideways: blocks a pixel wide", {{1, 0, 97, 48, 10, 5, 42, 21}}, true, {}, "1 x 3"},
        {"quads of two colours", {{0, 0, 96, 48, 10, 5, 42, 21, 0xFF00FF00u}, {96, 0, 192, 48, 10, 5, 42, 21}}, true,
         {}, "3 x 3"},
        {"a fill on whole blocks", {{30, 60, 90, 120, 0, 0, 1, 1}}, false, Sq(3), "3 x 3"},
        {"a fill alone says no size", {{30, 60, 90, 120, 0, 0, 1, 1}}, false, {}, "none"},
        {"a fill off the blocks", {{31, 60, 90, 120, 0, 0, 1, 1}}, false, Sq(3), "none"},
        {"one texel over 120 pixels", {{0, 0, 120, 120, 3, 3, 4, 4}}, true, {}, "none"},
        {"one texel column stretched", {{0, 0, 96, 48, 7.5, 5, 7.5, 21}}, true, Sq(3), "3 x 3"},
        // Beyond the area the viewport cuts a quad on the blocks' edges.
        {"wider than the area, off the blocks outside it", {{-1.5, 0, 961.5, 48, 0.5, 5, 321.5, 21}}, true, {},
         "3 x 3"},
        {"its texels off the blocks inside", {{-2.4, 0, 960.6, 48, 0, 5, 321, 21}}, true, {}, "1 x 3"},
        // A layer scrolled sideways by a fraction of a texel: rows of texels
        // on rows of blocks, each block a pixel wide.
        {"sideways by a fraction of a pixel", {{-534.522, 0, 1385.478, 600, 0, 0, 640, 200}}, true, {}, "1 x 3"},
        {"a texel's edge a hair from a pixel centre", {{-534.505, 0, 1385.495, 600, 0, 0, 640, 200}}, true, {},
         "none"},
        {"the other way", {{0, -0.6, 96, 601.4, 10, 0, 42, 301}}, true, {}, "3 x 1"},
        {"its own edge off a pixel's", {{0.4, 0, 96.4, 48, 10, 5, 42, 21}}, true, {}, "none"},
        {"on the target's blocks of a pixel wide", {{0.4, 0, 960.4, 48, 0, 5, 320, 21}}, true, {1, 3}, "none"},
        {"a fill on them", {{5, 60, 91, 120, 0, 0, 1, 1}}, false, {1, 3}, "1 x 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(BlockSize(CoarseList(c.quads), c.textured, view, c.block), c.size) << c.what;
}

TEST(GLCoarse, BlocksCountFromTheAreaWhoseSidesTheyDivide) {
    const CoarseDraw d = CoarseList({{31, 20, 127, 68, 10, 5, 42, 21}});
    EXPECT_EQ(BlockSize(d, true, {31, 20, 991, 620}, {}), "3 x 3");
    EXPECT_EQ(BlockSize(d, true, {0, 0, 960, 600}, {}), "none") << "31 and 20 are no edges of blocks from 0";
    EXPECT_EQ(BlockSize(d, true, {31, 20, 991, 619}, {}), "3 x 1") << "599 rows are no whole number of blocks";
    EXPECT_EQ(BlockSize(d, true, {31, 20, 990, 619}, {}), "none") << "nor 959 columns";
}

TEST(GLCoarse, OnlyTwoTrianglesThatFillTheRectangleInOneColourMakeAQuad) {
    const GfxRect view{0, 0, 960, 600};
    CoarseDraw d = CoarseList({{0, 0, 96, 48, 10, 5, 42, 21}});
    const std::vector<GLCoverVertex> list = d.vertices;
    // A strip of the same corners: left top, right top, left bottom, right bottom.
    CoarseDraw strip{{list[0], list[1], list[4], list[2]}, std::vector<uint32_t>(4, 0xFFFFFFFFu)};
    EXPECT_EQ(BlockSize(strip, true, view, {}, true), "3 x 3");
    // The second triangle over the first one's edge, not across the diagonal.
    d.vertices = {list[0], list[1], list[2], list[1], list[2], list[4]};
    EXPECT_EQ(BlockSize(d, true, view, {}), "none");
    // Texel coordinates turned a quarter: u follows y.
    d.vertices = list;
    for (GLCoverVertex& v : d.vertices) std::swap(v.u, v.v);
    d.vertices[1].u = d.vertices[0].u;
    EXPECT_EQ(BlockSize(d, true, view, {}), "none");
    // A vertex of another colour.
    d.vertices = list;
    d.colours[2] = 0xFF0000FFu;
    EXPECT_EQ(BlockSize(d, true, view, {}), "none");
    d.colours[2] = d.colours[0];
    // Not a whole number of quads.
    d.vertices = list;
    d.vertices.pop_back();
    d.colours.pop_back();
    EXPECT_EQ(BlockSize(d, true, view, {}), "none");
}

// A batch of quads whose first ones land on blocks and the rest not: the
// size that takes the most of them from the first, and how many.
TEST(GLCoarse, TheLeadingQuadsThatFit) {
    const GfxRect view{0, 0, 960, 600};
    struct Case {
        const char* what;
        std::vector<CoarseCaseQuad> quads;
        int block, size, leading;  // square sizes, 0: none
    };
    const Case cases[] = {
        {"the last one off the blocks",
         {{0, 0, 96, 48, 10, 5, 42, 21}, {96, 0, 192, 48, 10, 5, 42, 21}, {190.5, 0, 286.5, 48, 10, 5, 42, 21}}, 0, 3, 2},
        {"the first one off", {{1, 1, 97, 49, 10, 5, 42, 21}, {96, 0, 192, 48, 10, 5, 42, 21}}, 0, 0, 0},
        {"the size that takes more",
         {{0, 0, 96, 48, 10, 5, 26, 13}, {96, 0, 192, 48, 10, 5, 42, 21}, {3, 6, 99, 54, 10, 5, 26, 13}}, 0, 3, 3},
        {"the target's size", {{0, 0, 96, 48, 10, 5, 26, 13}, {2, 0, 98, 48, 10, 5, 26, 13}}, 6, 6, 1},
    };
    for (const Case& c : cases) {
        const CoarseDraw d = CoarseList(c.quads);
        int leading = -1;
        EXPECT_EQ(GLCoarse_BlockSize(d.vertices.data(), d.colours.data(), static_cast<int>(d.vertices.size()), false,
                                     true, view, c.block ? Sq(c.block) : GLCoarseBlock{}, &leading),
                  c.size ? Sq(c.size) : GLCoarseBlock{})
            << c.what;
        EXPECT_EQ(leading, c.leading) << c.what;
    }
}

// A triangle off the blocks turns fine every cell holding a pixel centre it
// covers (a missed one would keep the blocks' stale pixels there), and not
// the cells well away from it; the fine cells come back as rectangles that
// cover them once each, the coarse ones likewise.
TEST(GLCoarse, AMaskTurnsFineTheCellsATriangleCoversAndListsThem) {
    const GfxRect area{6, 3, 6 + 96, 3 + 51};  // cells of 12: the last column and row cut to 6 and 3
    constexpr int kCell = 12;
    struct Case {
        const char* what;
        GLCoverVertex t[3];
    };
    const Case cases[] = {
        {"a thin turned sliver", {{10.2, 5.1, 0, 0}, {97.7, 44.9, 0, 0}, {99.1, 41.3, 0, 0}}},
        {"the other way round", {{99.1, 41.3, 0, 0}, {97.7, 44.9, 0, 0}, {10.2, 5.1, 0, 0}}},
        {"an edge along a cell's edge", {{30, 15, 0, 0}, {30, 40, 0, 0}, {52.5, 27, 0, 0}}},
        {"partly outside the area", {{-20, -10, 0, 0}, {40, 20, 0, 0}, {-5, 60, 0, 0}}},
        {"in the cut cells at the corner", {{99, 50, 0, 0}, {101.5, 50.2, 0, 0}, {100, 53.8, 0, 0}}},
        {"no area", {{40, 20, 0, 0}, {60, 30, 0, 0}, {80, 40, 0, 0}}},
    };
    auto inside = [](const GLCoverVertex* t, double x, double y) {
        double sides[3];
        for (int i = 0; i < 3; ++i) {
            const GLCoverVertex &a = t[i], &b = t[(i + 1) % 3];
            sides[i] = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        }
        return (sides[0] >= 0 && sides[1] >= 0 && sides[2] >= 0) || (sides[0] <= 0 && sides[1] <= 0 && sides[2] <= 0);
    };
    auto distance = [](const GLCoverVertex* t, double x, double y) {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            const GLCoverVertex &a = t[i], &b = t[(i + 1) % 3];
            const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
            const double f = len > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(a.x + f * dx - x, a.y + f * dy - y));
        }
        return best;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLCoarseMask mask;
        mask.Reset(area, kCell);
        mask.MarkTriangle(c.t);
        std::vector<GfxRect> fine, coarse;
        mask.Rects(GLCoarseMask::kMarked, area, &fine);
        mask.Rects(GLCoarseMask::kCoarse, area, &coarse);
        // Each pixel of the area in exactly one of the rectangles.
        std::vector<int> owner(static_cast<size_t>(96 * 51), 0);
        for (const auto& [rects, mark] : {std::pair{&fine, 1}, std::pair{&coarse, 2}})
            for (const GfxRect& r : *rects)
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x) owner[static_cast<size_t>(y - 3) * 96 + (x - 6)] += mark;
        int missed = 0, far = 0, unlisted = 0;
        for (int y = 0; y < 51; ++y)
            for (int x = 0; x < 96; ++x) {
                const int o = owner[static_cast<size_t>(y) * 96 + x];
                unlisted += o != 1 && o != 2;
                // The whole cell of a fine pixel is fine: its pixels all
                // count, the nearest to the triangle decides.
                const double px = area.left + x + 0.5, py = area.top + y + 0.5;
                if (inside(c.t, px, py)) missed += o != 1;
                const int cx = x / kCell * kCell + area.left, cy = y / kCell * kCell + area.top;
                bool near = false;
                for (int yy = cy; yy < std::min(cy + kCell, area.bottom); ++yy)
                    for (int xx = cx; xx < std::min(cx + kCell, area.right); ++xx)
                        near |= distance(c.t, xx + 0.5, yy + 0.5) < 2 || inside(c.t, xx + 0.5, yy + 0.5);
                far += o == 1 && !near;
            }
        EXPECT_EQ(unlisted, 0);
        EXPECT_EQ(missed, 0);
        EXPECT_EQ(far, 0);
        EXPECT_EQ(mask.Count(GLCoarseMask::kMarked) + mask.Count(GLCoarseMask::kCoarse), 8 * 5);
        // Marked cells turn fine and stay out of the next marking.
        mask.Change(GLCoarseMask::kMarked, GLCoarseMask::kFine);
        mask.MarkTriangle(c.t);
        EXPECT_EQ(mask.Count(GLCoarseMask::kMarked), 0);
    }
}

// An opaque quad on the blocks over fine cells: those it covers whole are
// coarse again, those it cuts stay fine, and the cells cut by the area's
// edges count as whole there.
TEST(GLCoarse, CellsAQuadCoversWholeTurnCoarseAgain) {
    const GfxRect area{0, 0, 40, 30};  // cells of 12: 4 x 3, the last column and row cut
    const GLCoverVertex everywhere[3] = {{-100, -100, 0, 0}, {200, -100, 0, 0}, {-100, 200, 0, 0}};
    struct Case {
        const char* what;
        GfxRect r;
        int coarsened;
    };
    const Case cases[] = {
        {"one cell exactly", {12, 12, 24, 24}, 1},
        {"on blocks, across cells: only the one inside", {6, 6, 30, 29}, 1},
        {"down to the area's edge: the cut row too", {6, 6, 30, 30}, 2},
        {"short of a whole cell", {13, 0, 36, 11}, 0},
        {"the cut cells at the corner", {36, 24, 40, 30}, 1},
        {"past the area", {-20, -20, 60, 60}, 12},
        {"empty", {12, 12, 12, 24}, 0},
    };
    for (const Case& c : cases) {
        GLCoarseMask mask;
        mask.Reset(area, 12);
        mask.MarkTriangle(everywhere);
        mask.Change(GLCoarseMask::kMarked, GLCoarseMask::kFine);
        ASSERT_EQ(mask.Count(GLCoarseMask::kFine), 12);
        EXPECT_EQ(mask.Coarsen(c.r), c.coarsened) << c.what;
        EXPECT_EQ(mask.Count(GLCoarseMask::kCoarse), c.coarsened) << c.what;
        EXPECT_EQ(mask.Coarsen(c.r), 0) << c.what << ", again";
    }
}

}  // namespace
