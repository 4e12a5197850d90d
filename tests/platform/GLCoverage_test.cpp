// The pixels a draw must shade to read the texels of an alpha cover.
#include "platform/GLCoverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool Inside(const GfxRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Two triangles of a quad whose corners (x, y) take the texel coordinates
// of `map` (u = a x + b y + c, v = d x + e y + f).
struct Map {
    double a, b, c, d, e, f;
};
std::vector<GLCoverVertex> Quad(double x0, double y0, double x1, double y1, const Map& m) {
    auto at = [&m](double x, double y) { return GLCoverVertex{x, y, m.a * x + m.b * y + m.c, m.d * x + m.e * y + m.f}; };
    return {at(x0, y0), at(x1, y0), at(x1, y1), at(x1, y1), at(x0, y1), at(x0, y0)};
}

TEST(GLCoverage, EveryPixelThatSamplesTheCoverIsKept) {
    struct Case {
        const char* what;
        Map map;
        GfxRect cover;
        bool clamp;
    };
    const Case cases[] = {
        {"unscaled", {1, 0, -10, 0, 1, -10}, {5, 6, 9, 8}, true},
        {"three times larger", {1.0 / 3, 0, 0, 0, 1.0 / 3, 0}, {4, 4, 6, 7}, true},
        {"mirrored", {-0.5, 0, 32, 0, 0.5, 0}, {10, 2, 12, 20}, true},
        {"turned", {0.6, -0.8, 20, 0.8, 0.6, -10}, {8, 8, 10, 12}, true},
        {"squeezed, wrapping", {0.5, 0, 0, 0, 0.25, 0}, {6, 3, 9, 5}, false},
        {"at the clamped edges", {0.5, 0, 0, 0, 0.5, 0}, {0, 0, 3, 32}, true},
    };
    const GLCoverSampler sampler{32, 32, true, true};
    for (const Case& c : cases) {
        GLCoverSampler s = sampler;
        s.clampU = s.clampV = c.clamp;
        const auto quad = Quad(0, 0, 64, 64, c.map);
        GLAlphaCover cover;
        cover.Add(c.cover);
        GfxRect pixels{};
        ASSERT_TRUE(GLCoverage_PixelsReading(quad.data(), static_cast<int>(quad.size()), cover, s, &pixels)) << c.what;
        int kept = 0, sampling = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                double u = c.map.a * px + c.map.b * py + c.map.c, v = c.map.d * px + c.map.e * py + c.map.f;
                if (c.clamp) u = std::fmin(std::fmax(u, 0), 31.5), v = std::fmin(std::fmax(v, 0), 31.5);
                const int tu = static_cast<int>(std::floor(u)), tv = static_cast<int>(std::floor(v));
                kept += Inside(pixels, x, y);
                if (!Inside(c.cover, tu, tv)) continue;
                ++sampling;
                EXPECT_TRUE(Inside(pixels, x, y)) << c.what << ": pixel " << x << "," << y;
            }
        EXPECT_GT(sampling, 0) << c.what;
        EXPECT_LT(kept, 64 * 64) << c.what << ": nothing left out";
    }
}

TEST(GLCoverage, WhatCannotBeToldDrawsEverything) {
    const GLCoverSampler wrapping{32, 32, false, false}, clamped{32, 32, true, true};
    GLAlphaCover cover;
    cover.Add({10, 10, 12, 12});
    GfxRect pixels{};
    // Coordinates past the texture's edge wrap into the cover.
    auto past = Quad(0, 0, 64, 64, {1, 0, 0, 0, 1, 0});
    EXPECT_FALSE(GLCoverage_PixelsReading(past.data(), 6, cover, wrapping, &pixels));
    EXPECT_TRUE(GLCoverage_PixelsReading(past.data(), 6, cover, clamped, &pixels));
    // Two quads of different mappings in one draw.
    auto two = Quad(0, 0, 16, 16, {1, 0, 0, 0, 1, 0});
    const auto other = Quad(20, 0, 36, 16, {1, 0, -10, 0, 1, 0});
    two.insert(two.end(), other.begin(), other.end());
    EXPECT_FALSE(GLCoverage_PixelsReading(two.data(), 12, cover, clamped, &pixels));
    // All on one line.
    const GLCoverVertex line[3] = {{0, 0, 0, 0}, {5, 5, 5, 5}, {10, 10, 10, 10}};
    EXPECT_FALSE(GLCoverage_PixelsReading(line, 3, cover, clamped, &pixels));
    // A wrapping cover at an edge reads its whole axis, so nothing is left out.
    GLAlphaCover edge;
    edge.Add({0, 10, 4, 12});
    const auto inside = Quad(0, 0, 64, 64, {0.5, 0, 0, 0, 0.5, 0});
    ASSERT_TRUE(GLCoverage_PixelsReading(inside.data(), 6, edge, wrapping, &pixels));
    EXPECT_LE(pixels.left, 0);
    EXPECT_GE(pixels.right, 64);
}

TEST(GLCoverage, NothingToReadLeavesNoPixels) {
    const GLCoverSampler clamped{32, 32, true, true};
    GLAlphaCover cover;
    GfxRect pixels{1, 1, 2, 2};
    const auto quad = Quad(0, 0, 64, 64, {0.5, 0, 0, 0, 0.5, 0});
    ASSERT_TRUE(GLCoverage_PixelsReading(quad.data(), 6, cover, clamped, &pixels));
    EXPECT_TRUE(pixels.right <= pixels.left);
    // One texel column far from the cover, stretched over the quad.
    cover.Add({20, 0, 22, 32});
    const auto column = Quad(0, 0, 64, 64, {0, 0, 3.5, 0, 0.5, 0});
    ASSERT_TRUE(GLCoverage_PixelsReading(column.data(), 6, cover, clamped, &pixels));
    EXPECT_TRUE(pixels.right <= pixels.left);
}

TEST(GLCoverage, OnlyAWholeUnscaledRectangleIsACopy) {
    const Map shifted{1, 0, 3, 0, 1, 5};
    struct Case {
        const char* what;
        std::vector<GLCoverVertex> vertices;
        bool copy;
    };
    // Quad gives top-left, top-right, bottom-right, then bottom-right,
    // bottom-left, top-left: split the other way instead.
    const auto q = Quad(10, 20, 30, 28, shifted);
    const std::vector<GLCoverVertex> swapped{q[0], q[1], q[4], q[1], q[2], q[4]};
    auto overlapping = Quad(10, 20, 30, 28, shifted);
    overlapping[4] = overlapping[1];  // the second triangle repeats part of the first
    const Case cases[] = {
        {"texels one to one", Quad(10, 20, 30, 28, shifted), true},
        {"split along the other diagonal", swapped, true},
        {"two triangles over one half", overlapping, false},
        {"scaled", Quad(10, 20, 30, 28, {0.5, 0, 0, 0, 0.5, 0}), false},
        {"mirrored", Quad(10, 20, 30, 28, {-1, 0, 40, 0, 1, 0}), false},
        {"half a pixel off", Quad(10.5, 20, 30.5, 28, shifted), false},
        {"past the texture", Quad(10, 20, 40, 28, shifted), false},
    };
    for (const Case& c : cases) {
        GfxRect texels{}, pixels{};
        const bool copy =
            GLCoverage_OneToOne(c.vertices.data(), static_cast<int>(c.vertices.size()), 40, 40, &texels, &pixels);
        EXPECT_EQ(copy, c.copy) << c.what;
        if (!copy || !c.copy) continue;
        EXPECT_EQ(pixels.left, 10);
        EXPECT_EQ(pixels.bottom, 28);
        EXPECT_EQ(texels.left, 13);
        EXPECT_EQ(texels.top, 25);
        EXPECT_EQ(texels.right, 33);
    }
}

TEST(GLCoverage, TheTexelsADrawReadsAreAllInItsRectangle) {
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        Map map;
        bool clamp, linear;
        GfxRect expected;  // {0, 0, 0, 0}: only checked to hold every texel read
    };
    const Case cases[] = {
        {"unscaled", 10, 20, 18, 26, {1, 0, -6, 0, 1, -16}, true, false, {4, 4, 12, 10}},
        {"three times larger", 0, 0, 24, 12, {1.0 / 3, 0, 5, 0, 1.0 / 3, 2}, true, false, {5, 2, 13, 6}},
        {"mirrored", 0, 0, 8, 8, {-1, 0, 20, 0, 1, 0}, true, false, {12, 0, 20, 8}},
        {"turned", 0, 0, 16, 16, {0.6, -0.8, 14, 0.8, 0.6, 2}, true, false, {0, 0, 0, 0}},
        {"filtered: a texel more each side", 10, 20, 18, 26, {1, 0, -6, 0, 1, -16}, true, true, {3, 3, 13, 11}},
        {"past the clamped edge", 0, 0, 8, 8, {1, 0, 28, 0, 1, 0}, true, false, {28, 0, 32, 8}},
        {"past the edge, wrapping: the whole axis", 0, 0, 8, 8, {1, 0, 28, 0, 1, 0}, false, false, {0, 0, 32, 8}},
    };
    for (const Case& c : cases) {
        const GLCoverSampler sampler{32, 32, c.clamp, c.clamp};
        const auto quad = Quad(c.x0, c.y0, c.x1, c.y1, c.map);
        GfxRect texels{};
        ASSERT_TRUE(GLCoverage_TexelsRead(quad.data(), 6, sampler, c.linear, &texels)) << c.what;
        if (c.expected.right > 0) {
            EXPECT_EQ(texels.left, c.expected.left) << c.what;
            EXPECT_EQ(texels.top, c.expected.top) << c.what;
            EXPECT_EQ(texels.right, c.expected.right) << c.what;
            EXPECT_EQ(texels.bottom, c.expected.bottom) << c.what;
        }
        // Every pixel centre inside the quad, and the texels it samples.
        for (double y = std::floor(c.y0) + 0.5; y < c.y1; ++y)
            for (double x = std::floor(c.x0) + 0.5; x < c.x1; ++x) {
                const double u = c.map.a * x + c.map.b * y + c.map.c, v = c.map.d * x + c.map.e * y + c.map.f;
                const double shift = c.linear ? 0.5 : 0;
                for (int du = 0; du <= (c.linear ? 1 : 0); ++du)
                    for (int dv = 0; dv <= (c.linear ? 1 : 0); ++dv) {
                        int tu = static_cast<int>(std::floor(u - shift)) + du;
                        int tv = static_cast<int>(std::floor(v - shift)) + dv;
                        tu = c.clamp ? std::clamp(tu, 0, 31) : (tu % 32 + 32) % 32;
                        tv = c.clamp ? std::clamp(tv, 0, 31) : (tv % 32 + 32) % 32;
                        EXPECT_TRUE(Inside(texels, tu, tv)) << c.what << ": pixel " << x << "," << y;
                    }
            }
    }
    // Narrower than a pixel, between two centres: reads nothing.
    const auto sliver = Quad(10.1, 10, 10.4, 20, {1, 0, 0, 0, 1, 0});
    GfxRect texels{1, 1, 2, 2};
    ASSERT_TRUE(GLCoverage_TexelsRead(sliver.data(), 6, {32, 32, true, true}, false, &texels));
    EXPECT_TRUE(texels.right <= texels.left);
    // Two quads of different mappings in one draw: cannot tell.
    auto two = Quad(0, 0, 16, 16, {1, 0, 0, 0, 1, 0});
    const auto other = Quad(20, 0, 36, 16, {1, 0, -10, 0, 1, 0});
    two.insert(two.end(), other.begin(), other.end());
    EXPECT_FALSE(GLCoverage_TexelsRead(two.data(), 12, {32, 32, true, true}, false, &texels));
}

TEST(GLCoverage, CoversGrowAndEmpty) {
    GLAlphaCover c;
    EXPECT_TRUE(c.Empty());
    c.Add({4, 4, 8, 8});
    c.Add({0, 10, 2, 12});
    EXPECT_EQ(c.rect.left, 0);
    EXPECT_EQ(c.rect.top, 4);
    EXPECT_EQ(c.rect.right, 8);
    EXPECT_EQ(c.rect.bottom, 12);
    c.Erase({0, 0, 8, 11});  // a part: the texels outside it keep theirs
    EXPECT_FALSE(c.Empty());
    c.Erase({0, 0, 8, 12});
    EXPECT_TRUE(c.Empty());
}

// A target's tiles: marked where texels may have alpha, cleared only where
// an erase holds them whole (a tile at the texture's edge ends there), and
// carried by a copy to where its texels land.
TEST(GLCoverage, TilesFollowTheMarksErasesAndCopies) {
    constexpr int T = GLAlphaCover::kTile;
    GLAlphaCover c;
    c.Add({1, 1, 2, 2});
    c.KeepTiles(4 * T + 3, 3 * T);  // five tiles wide, the last one partial
    EXPECT_TRUE(c.TileMayHold(0, 0)) << "the cover so far is marked";
    c.Add({T - 1, 2 * T - 1, T + 1, 2 * T + 1});  // across four tiles' corner
    c.Add({4 * T + 1, 0, 4 * T + 2, 1});          // in the partial tile
    const bool marked[3][5] = {{1, 0, 0, 0, 1}, {1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(c.TileMayHold(x, y), marked[y][x]) << x << "," << y;
    EXPECT_FALSE(c.TileMayHold(5, 0));
    EXPECT_FALSE(c.TileMayHold(-1, 0));
    c.Erase({1, 0, 2 * T, 2 * T});  // holds tile (1, 1) whole, (0, 0) and (0, 1) not
    EXPECT_TRUE(c.TileMayHold(0, 0));
    EXPECT_TRUE(c.TileMayHold(0, 1));
    EXPECT_FALSE(c.TileMayHold(1, 1));
    c.Erase({4 * T, 0, 4 * T + 3, T});  // the partial tile, to the texture's edge
    EXPECT_FALSE(c.TileMayHold(4, 0));

    GLAlphaCover to;
    to.KeepTiles(8 * T, 4 * T);
    to.AddCopied(c, {0, 0, 2 * T, 3 * T}, 2 * T + 1, T);  // texels (x, y) land at (x + 2T + 1, y + T)
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Tiles (0, 0..2) and (1, 2) held marks; each lands across two tiles.
            const bool from0 = x >= 2 && x <= 3 && y >= 1 && y <= 3;
            const bool from1 = x >= 3 && x <= 4 && y == 3;
            EXPECT_EQ(to.TileMayHold(x, y), from0 || from1) << x << "," << y;
        }
}

}  // namespace
