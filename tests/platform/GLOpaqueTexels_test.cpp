// Which rectangles of a texture hold only texels of full alpha.
#include "platform/GLOpaqueTexels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GLOpaqueTexels, ARectangleIsOpaqueUntilItHoldsOneTexelThatIsNot) {
    // 24 by 16, opaque but for one half-clear texel inside and a clear one
    // in the page's last corner.
    constexpr int W = 24, H = 16;
    std::vector<uint8_t> texels(static_cast<size_t>(W) * H * 4, 0x7F);
    for (size_t i = 3; i < texels.size(); i += 4) texels[i] = 255;
    texels[(static_cast<size_t>(5) * W + 7) * 4 + 3] = 0x80;
    texels[(static_cast<size_t>(H - 1) * W + W - 1) * 4 + 3] = 0;
    GLOpaqueTexels table;
    table.Build(texels.data(), W, H);
    struct Case {
        const char* what;
        GfxRect rect;
        bool opaque;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) EXPECT_EQ(table.AllOpaque(c.rect), c.opaque) << c.what;
    // Built afresh from other texels, it answers for them.
    texels[(static_cast<size_t>(5) * W + 7) * 4 + 3] = 255;
    table.Build(texels.data(), W, H);
    EXPECT_TRUE(table.AllOpaque({7, 5, 12, 9}));
    table.Drop();
    EXPECT_FALSE(table.AllOpaque({7, 5, 12, 9}));
}

}  // namespace
