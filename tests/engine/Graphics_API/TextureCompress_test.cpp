#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "Graphics_API/TextureCompress.h"
#include "Platform/MemoryManager.h"

namespace {

std::vector<uint32_t> RoundTrip(const std::vector<uint32_t>& image, int w, int h) {
    std::vector<uint8_t> blocks(Dxt5_Size(w, h));
    Dxt5_Encode(image.data(), w, h, blocks.data());
    std::vector<uint32_t> back(image.size(), 0x12345678u);
    Dxt5_Decode(blocks.data(), w, h, back.data());
    return back;
}

int LargestChannelError(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255));
        worst = d > worst ? d : worst;
    }
    return worst;
}

// Blocks of one colour that 5:6:5 holds, and alphas of one value or two,
// come back exactly; so do the blocks at the edges of an image whose sides
// are not multiples of four.
TEST(Dxt5, BlocksOfOneColourComeBackExactly) {
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                                0x00000000u, 0x80FF00FFu, 0xFF000000u, 0x10FFFF00u};
    for (const auto& size : {std::pair{16, 8}, std::pair{7, 5}, std::pair{1, 1}, std::pair{2, 9}}) {
        const int w = size.first, h = size.second;
        std::vector<uint32_t> image(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image[static_cast<size_t>(y) * w + x] = colours[(y / 4 * 4 + x / 4) % 8];
        EXPECT_EQ(RoundTrip(image, w, h), image) << w << " x " << h;
        EXPECT_EQ(Dxt5_Size(w, h), static_cast<size_t>((w + 3) / 4 * ((h + 3) / 4) * 16));
    }
    // Opaque and clear pixels in one block (a sprite's edge) keep both alphas.
    std::vector<uint32_t> edge(16, 0x00000000u);
    for (int i = 0; i < 16; i += 3) edge[i] = 0xFF00FF00u;
    const std::vector<uint32_t> back = RoundTrip(edge, 4, 4);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(back[i] >> 24, edge[i] >> 24) << i;
}

// A smooth ramp in colour and alpha (one direction, as a block's four
// colours lie on one line) stays within a few levels.
TEST(Dxt5, GradientsStayClose) {
    const int w = 32, h = 8;
    std::vector<uint32_t> image(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>(x * 8) << 24 | static_cast<uint32_t>(x * 8) << 16 |
                                                   static_cast<uint32_t>(255 - x * 8) << 8 | 0x40u;
    const std::vector<uint32_t> back = RoundTrip(image, w, h);
    for (size_t i = 0; i < image.size(); ++i) ASSERT_LE(LargestChannelError(back[i], image[i]), 8) << i;
}

TEST(TextureSizes, PowersOfTwoAndFullChains) {
    EXPECT_EQ(Texture_PowerOfTwoAtLeast(1), 1);
    EXPECT_EQ(Texture_PowerOfTwoAtLeast(100), 128);
    EXPECT_EQ(Texture_PowerOfTwoAtLeast(128), 128);
    EXPECT_EQ(Texture_PowerOfTwoAtLeast(INT_MAX), 1 << 30);  // never past an int
    EXPECT_EQ(Texture_FullMipCount(1, 1), 1);
    EXPECT_EQ(Texture_FullMipCount(128, 64), 8);
    EXPECT_EQ(Texture_FullMipCount(100, 3), 7);
}

// Bilinear with pixel centres matched: a same-size resize copies, and a
// doubled row of two pixels blends a quarter and three quarters inside.
TEST(TextureSizes, ResizingIsBilinear) {
    const uint32_t row[2] = {0xFF000000u, 0xFFFFFFFFu};
    uint32_t* same = Pixels_ResizeLinear(row, 2, 1, 2, 1);
    EXPECT_EQ(same[0], row[0]);
    EXPECT_EQ(same[1], row[1]);
    MemFree(same);
    uint32_t* wide = Pixels_ResizeLinear(row, 2, 1, 4, 1);
    EXPECT_EQ(wide[0], 0xFF000000u);
    EXPECT_EQ(wide[1], 0xFF404040u);
    EXPECT_EQ(wide[2], 0xFFBFBFBFu);
    EXPECT_EQ(wide[3], 0xFFFFFFFFu);
    MemFree(wide);
}

}  // namespace
