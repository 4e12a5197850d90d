// Which draws land on whole blocks of their target's pixels.
#include "platform/GLCoarse.h"

#include <gtest/gtest.h>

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

// The block size, when every quad of the draw fits it.
int BlockSize(const CoarseDraw& d, bool textured, const GfxRect& area, int block, bool strip = false) {
    int leading = 0;
    const int size = GLCoarse_BlockSize(d.vertices.data(), d.colours.data(), static_cast<int>(d.vertices.size()), strip,
                                        textured, area, block, &leading);
    return leading == static_cast<int>(d.vertices.size()) / (strip ? 4 : 6) ? size : 0;
}

TEST(GLCoarse, DrawsOnWholeBlocksAndTheirSize) {
    const GfxRect view{0, 0, 960, 600};
    struct Case {
        const char* what;
        std::vector<CoarseCaseQuad> quads;
        bool textured;
        int block;  // the target's, 0: none yet
        int size;   // found
    };
    const Case cases[] = {
        {"a layer at three times its size", {{0, 0, 96, 48, 10, 5, 42, 21}, {96, 0, 192, 48, 10, 5, 42, 21}}, true, 0, 3},
        {"mirrored", {{0, 0, 96, 48, 42, 5, 10, 21}}, true, 0, 3},
        {"two pixels a texel", {{0, 0, 96, 48, 10, 5, 58, 29}}, true, 0, 2},
        {"six pixels a texel: the largest size that fits", {{0, 0, 96, 48, 10, 5, 26, 13}}, true, 0, 6},
        {"six pixels a texel on blocks of three", {{3, 6, 99, 54, 10, 5, 26, 13}}, true, 3, 3},
        {"a texel's edge inside each block", {{0, 0, 96, 48, 10.5, 5, 42.5, 21}}, true, 0, 0},
        {"a pixel off the blocks", {{1, 0, 97, 48, 10, 5, 42, 21}}, true, 0, 0},
        {"quads of two colours", {{0, 0, 96, 48, 10, 5, 42, 21, 0xFF00FF00u}, {96, 0, 192, 48, 10, 5, 42, 21}}, true,
         0, 3},
        {"a fill on whole blocks", {{30, 60, 90, 120, 0, 0, 1, 1}}, false, 3, 3},
        {"a fill alone says no size", {{30, 60, 90, 120, 0, 0, 1, 1}}, false, 0, 0},
        {"a fill off the blocks", {{31, 60, 90, 120, 0, 0, 1, 1}}, false, 3, 0},
        {"one texel over 120 pixels", {{0, 0, 120, 120, 3, 3, 4, 4}}, true, 0, 0},
        {"one texel column stretched", {{0, 0, 96, 48, 7.5, 5, 7.5, 21}}, true, 3, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(BlockSize(CoarseList(c.quads), c.textured, view, c.block), c.size) << c.what;
}

TEST(GLCoarse, BlocksCountFromTheAreaWhoseSidesTheyDivide) {
    const CoarseDraw d = CoarseList({{30, 20, 126, 68, 10, 5, 42, 21}});
    EXPECT_EQ(BlockSize(d, true, {30, 20, 990, 620}, 0), 3);
    EXPECT_EQ(BlockSize(d, true, {0, 0, 960, 600}, 0), 0) << "30 and 20 are no edges of blocks from 0";
    EXPECT_EQ(BlockSize(d, true, {30, 20, 989, 620}, 0), 0) << "959 pixels are no whole number of blocks";
}

TEST(GLCoarse, OnlyTwoTrianglesThatFillTheRectangleInOneColourMakeAQuad) {
    const GfxRect view{0, 0, 960, 600};
    CoarseDraw d = CoarseList({{0, 0, 96, 48, 10, 5, 42, 21}});
    const std::vector<GLCoverVertex> list = d.vertices;
    // A strip of the same corners: left top, right top, left bottom, right bottom.
    CoarseDraw strip{{list[0], list[1], list[4], list[2]}, std::vector<uint32_t>(4, 0xFFFFFFFFu)};
    EXPECT_EQ(BlockSize(strip, true, view, 0, true), 3);
    // The second triangle over the first one's edge, not across the diagonal.
    d.vertices = {list[0], list[1], list[2], list[1], list[2], list[4]};
    EXPECT_EQ(BlockSize(d, true, view, 0), 0);
    // Texel coordinates turned a quarter: u follows y.
    d.vertices = list;
    for (GLCoverVertex& v : d.vertices) std::swap(v.u, v.v);
    d.vertices[1].u = d.vertices[0].u;
    EXPECT_EQ(BlockSize(d, true, view, 0), 0);
    // A vertex of another colour.
    d.vertices = list;
    d.colours[2] = 0xFF0000FFu;
    EXPECT_EQ(BlockSize(d, true, view, 0), 0);
    d.colours[2] = d.colours[0];
    // Not a whole number of quads.
    d.vertices = list;
    d.vertices.pop_back();
    d.colours.pop_back();
    EXPECT_EQ(BlockSize(d, true, view, 0), 0);
}

// A batch of quads whose first ones land on blocks and the rest not: the
// size that takes the most of them from the first, and how many.
TEST(GLCoarse, TheLeadingQuadsThatFit) {
    const GfxRect view{0, 0, 960, 600};
    struct Case {
        const char* what;
        std::vector<CoarseCaseQuad> quads;
        int block, size, leading;
    };
    const Case cases[] = {
        {"the last one off the blocks",
         {{0, 0, 96, 48, 10, 5, 42, 21}, {96, 0, 192, 48, 10, 5, 42, 21}, {190.5, 0, 286.5, 48, 10, 5, 42, 21}}, 0, 3, 2},
        {"the first one off", {{1, 0, 97, 48, 10, 5, 42, 21}, {96, 0, 192, 48, 10, 5, 42, 21}}, 0, 0, 0},
        {"the size that takes more",
         {{0, 0, 96, 48, 10, 5, 26, 13}, {96, 0, 192, 48, 10, 5, 42, 21}, {3, 6, 99, 54, 10, 5, 26, 13}}, 0, 3, 3},
        {"the target's size", {{0, 0, 96, 48, 10, 5, 26, 13}, {2, 0, 98, 48, 10, 5, 26, 13}}, 6, 6, 1},
    };
    for (const Case& c : cases) {
        const CoarseDraw d = CoarseList(c.quads);
        int leading = -1;
        EXPECT_EQ(GLCoarse_BlockSize(d.vertices.data(), d.colours.data(), static_cast<int>(d.vertices.size()), false,
                                     true, view, c.block, &leading),
                  c.size)
            << c.what;
        EXPECT_EQ(leading, c.leading) << c.what;
    }
}

}  // namespace
