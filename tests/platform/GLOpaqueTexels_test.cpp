// Which rectangles of a texture hold only texels of full alpha.
#include "platform/GLOpaqueTexels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

namespace {

// A rectangle asked and the answer wanted.
struct RectCase {
    // Printed when the row fails; it names the case and plays no part in the check.
    const char* what;
    // Right and bottom are exclusive: {2, 1, 7, 6} covers columns 2 to 6 and rows 1 to 5.
    GfxRect rect;
    bool opaque;
};

TEST(GLOpaqueTexels, ARectangleIsOpaqueUntilItHoldsOneTexelThatIsNot) {
    // 24 by 16, opaque but for one half-clear texel inside and a clear one
    // in the page's last corner.
    constexpr int W = 24, H = 16;
    // Every byte starts as 0x7F and only the fourth of each texel becomes 255, so a table that
    // read a colour byte in place of alpha would find nothing opaque.
    std::vector<uint8_t> texels(static_cast<size_t>(W) * H * 4, 0x7F);
    for (size_t i = 3; i < texels.size(); i += 4) texels[i] = 255;
    // Texel (7, 5) has index 5 * 24 + 7 = 127, so its alpha is byte 511. Half alpha must count as
    // not opaque, just as zero does.
    texels[(static_cast<size_t>(5) * W + 7) * 4 + 3] = 0x80;
    texels[(static_cast<size_t>(H - 1) * W + W - 1) * 4 + 3] = 0;
    GLOpaqueTexels table;
    table.Build(texels.data(), W, H);
    // The rows around texel (7, 5) differ by one column: a right edge of 8 takes it in and one of
    // 7 leaves it out. An empty rectangle counts as opaque, while a non-empty one that reaches
    // outside the page does not.
    const RectCase cases[] = {
        {"all opaque", {0, 0, 7, 16}, true},
        {"the texel at its top-left corner", {7, 5, 12, 9}, false},
        {"the texel at its bottom-right corner", {2, 1, 8, 6}, false},
        {"ends a texel before it", {2, 1, 7, 6}, true},
        {"starts a texel after it", {8, 5, 12, 9}, true},
        {"at the page's right edge", {12, 0, 24, 15}, true},
        {"at the page's bottom edge", {0, 8, 7, 16}, true},
        {"the page's last corner", {20, 10, 24, 16}, false},
        {"the whole page", {0, 0, 24, 16}, false},
        {"past the page", {12, 0, 25, 4}, false},
        {"before the page", {-1, 0, 4, 4}, false},
        {"empty", {9, 9, 9, 12}, true},
    };
    for (const RectCase& c : cases) EXPECT_EQ(table.AllOpaque(c.rect), c.opaque) << c.what;
    // Built afresh from other texels, it answers for them.
    texels[(static_cast<size_t>(5) * W + 7) * 4 + 3] = 255;
    // Build runs again on the same object with no Drop in between, so nothing of the earlier
    // texels may remain. After Drop the same rectangle, just found opaque, must be refused.
    table.Build(texels.data(), W, H);
    EXPECT_TRUE(table.AllOpaque({7, 5, 12, 9}));
    table.Drop();
    EXPECT_FALSE(table.AllOpaque({7, 5, 12, 9}));
}

// 32-bit texels of w by h, all opaque but for the given clear ones.
std::vector<uint8_t> OpaqueTexelsBut(int w, int h, std::initializer_list<std::pair<int, int>> clear) {
    // All bytes are 255 and only alpha is cleared below, so a cleared texel keeps its white
    // colour. The pairs are x first, then y.
    std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 4, 255);
    for (auto [x, y] : clear) texels[(static_cast<size_t>(y) * w + x) * 4 + 3] = 0;
    return texels;
}

TEST(GLOpaqueTexels, BlocksAndTheirPartialEdgesGiveTheAnswerOfEveryTexel) {
    // 21 by 13, not a whole number of 8-texel blocks either way; clear
    // texels inside a block's middle, in a left block and in the page's
    // last corner, a partial block both ways.
    static_assert(GLOpaqueTexels::kBlock == 8, "the rectangles below are laid out on 8-texel blocks");
    constexpr int W = 21, H = 13;
    // With 8-texel blocks, (10, 3) lies in the second block of the top row, (3, 9) in the first
    // block of the bottom row, and (20, 12) in the corner block, which is only 5 by 5 texels.
    const std::vector<uint8_t> texels = OpaqueTexelsBut(W, H, {{10, 3}, {3, 9}, {20, 12}});
    GLOpaqueTexels table;
    table.Build(texels.data(), W, H);
    // Many rows come in pairs one texel apart, so an error of one in a partial edge flips an
    // answer. {3, 8, 16, 13} starts on column 3 and meets the clear texel (3, 9); {4, 8, 16, 13}
    // misses it, though both hold the same whole block column, 8 to 15.
    const RectCase cases[] = {
        {"inside one block", {1, 1, 6, 6}, true},
        {"inside one block, over a clear texel", {9, 2, 12, 5}, false},
        {"one whole block", {0, 0, 8, 8}, true},
        {"one whole block holding a clear texel", {8, 0, 16, 8}, false},
        {"whole blocks and a partial left column holding a clear texel", {3, 8, 16, 13}, false},
        {"the same, a column right of it", {4, 8, 16, 13}, true},
        {"whole blocks and a partial top row holding a clear texel", {6, 3, 16, 13}, false},
        {"the same, a row below it", {6, 4, 16, 13}, true},
        {"a whole block and a partial right column holding a clear texel", {0, 0, 12, 8}, false},
        {"the same, a column short of it", {0, 0, 10, 8}, true},
        {"a whole block and a partial bottom row holding a clear texel", {0, 0, 8, 10}, false},
        {"the same, a row short of it", {0, 0, 8, 9}, true},
        {"a partial block beside a clear texel", {0, 8, 4, 13}, false},
        {"the page's partial last column of blocks, to its edge", {16, 0, 21, 12}, true},
        {"the same, down to the clear last corner", {16, 0, 21, 13}, false},
        {"the partial last block short of the page's edges", {16, 8, 20, 12}, true},
        {"across every column, between the clear texels' rows", {0, 4, 21, 9}, true},
        {"the whole page", {0, 0, 21, 13}, false},
        {"past the page's partial block", {16, 0, 22, 4}, false},
    };
    for (const RectCase& c : cases) EXPECT_EQ(table.AllOpaque(c.rect), c.opaque) << c.what;
}

TEST(GLOpaqueTexels, AnswersAsEveryTexelReadOneByOneForRandomRectangles) {
    // The fixed seed gives the same pages and rectangles on every run, so a failure can be
    // repeated.
    std::mt19937 random(95);
    for (int page = 0; page < 40; ++page) {
        const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 40);
        // From none to about one texel in eight clear.
        const uint32_t clearIn = page % 4 == 0 ? 0 : 8 + random() % 200;
        std::vector<uint8_t> texels(static_cast<size_t>(w) * h * 4, 255);
        // A clearIn of 0 must be tested before the remainder, which would otherwise divide by
        // zero. The value stored is 0 to 254, so a texel picked here is never opaque by chance.
        for (size_t i = 3; i < texels.size(); i += 4)
            if (clearIn && random() % clearIn == 0) texels[i] = static_cast<uint8_t>(random() % 255);
        GLOpaqueTexels table;
        table.Build(texels.data(), w, h);
        for (int n = 0; n < 400; ++n) {
            // Gives -1 to size + 1: for a size of 40 the remainder is 0 to 42, less one. Edges
            // thus fall just before the page, on its border and just past it.
            auto coordinate = [&](int size) { return static_cast<int>(random() % (size + 3)) - 1; };
            GfxRect r{coordinate(w), coordinate(h), coordinate(w), coordinate(h)};
            // Only odd rounds put the edges in order. Even rounds keep reversed rectangles, which
            // must be answered like empty ones.
            if (r.left > r.right && n % 2) std::swap(r.left, r.right);
            if (r.top > r.bottom && n % 2) std::swap(r.top, r.bottom);
            // Empty and reversed rectangles keep this true, even when they lie outside the page.
            bool expected = true;
            if (r.right > r.left && r.bottom > r.top) {
                // The bounds are settled first, and both loops stop once expected is false, so no
                // texel outside the page is read.
                expected = r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h;
                for (int y = r.top; expected && y < r.bottom; ++y)
                    for (int x = r.left; expected && x < r.right; ++x)
                        expected = texels[(static_cast<size_t>(y) * w + x) * 4 + 3] == 255;
            }
            ASSERT_EQ(table.AllOpaque(r), expected) << w << "x" << h << " page " << page << ": " << r.left << ","
                                                     << r.top << " to " << r.right << "," << r.bottom;
        }
    }
}

}  // namespace
