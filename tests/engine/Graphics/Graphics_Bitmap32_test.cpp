/*
 * Checks 32-bit bitmaps, the loading of BMP streams and the copying of frames out of a loader,
 * using tiny images whose pixel words can be worked out by hand. Colours go in with red in the low
 * byte, while stored pixels are 0xAARRGGBB words, so the expected values show red and blue
 * swapped. A TBitmap is either filled through its scan lines and converted to a CBitmap32, or read
 * from a byte stream. The stream tests at the end share one valid image and damage copies of it,
 * one field at a time. No fixture is needed, because each test builds its own objects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/TBitmap.h"

namespace {

TEST(Bitmap32, FilledBitmapsAreAtLeastOnePixel) {
    CBitmap32 b;
    // Sides of 0 and -5 are both raised to 1, so a filled bitmap has a pixel to read. The colour
    // 0x0000FF is red and is stored opaque.
    b.ConstructFilled(0, -5, 0x0000FF);
    EXPECT_TRUE(b.valid);
    EXPECT_EQ(b.width, 1);
    EXPECT_EQ(b.height, 1);
    EXPECT_EQ(b.pixels[0], 0xFFFF0000u);
}

TEST(Bitmap32, AreasMustLieInside) {
    CBitmap32 src, part;
    src.ConstructFilled(4, 4, 0);
    // Starting at x 1 with width 4 the area would end at 5, past the source's width of 4. The next
    // one ends at 1 + 3 = 4, exactly on the edge, and is accepted.
    part.ConstructFromArea(src, 1, 0, 4, 2);
    EXPECT_FALSE(part.valid);
    part.ConstructFromArea(src, 1, 1, 3, 3);
    EXPECT_TRUE(part.valid);
}

TEST(Bitmap32, TwentyFourAndThirtyTwoBitSources) {
    TBitmap b24;
    b24.SetPixelFormat(6);
    b24.SetWidth(1);
    b24.SetHeight(1);
    uint8_t* p = b24.GetScanLine(0, nullptr, nullptr);
    // Scan line bytes run blue, green, red: 10, 20, 30 are 0x0A, 0x14, 0x1E and read back as
    // 0xFF1E140A. Format 6 has no alpha byte, so the result is opaque.
    p[0] = 10;
    p[1] = 20;
    p[2] = 30;
    CBitmap32 c;
    c.ConstructFromTBitmap(&b24, false, false);
    ASSERT_TRUE(c.valid);
    EXPECT_EQ(c.pixels[0], 0xFF1E140Au);

    TBitmap b32;
    b32.SetPixelFormat(7);
    b32.SetWidth(1);
    b32.SetHeight(1);
    uint8_t* q = b32.GetScanLine(0, nullptr, nullptr);
    q[0] = 1;
    q[1] = 2;
    q[2] = 3;
    q[3] = 0;
    c.ConstructFromImage(&b32, false, false, false);
    EXPECT_EQ(c.pixels[0], 0xFF030201u);  // opaque without keeping alpha
    c.ConstructFromImage(&b32, false, false, true);
    EXPECT_EQ(c.pixels[0], 0x00030201u);
}

// A stream whose header claims a side beyond 65535 is refused before any
// size is computed from it.
TEST(Bitmap32, AStreamWithAHugeSideIsRefused) {
    // The 62 bytes before the pixels are followed by room for one 32-bit pixel. Width is at byte
    // 18, height at 22 and the bit depth at 28.
    std::vector<uint8_t> bmp(66, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 62;                                     // pixel offset
    // At 32 bits a pixel, a row of 671088640 pixels takes 5 * 2^32 bits, which wraps to 0 in
    // 32-bit arithmetic and would look small enough to fit. 65536 is the first side past the
    // limit.
    const int32_t sides[][2] = {{671088640, 2}, {2, 671088640}, {-1, 2}, {65536, 1}};
    for (const auto& s : sides) {
        std::memcpy(&bmp[18], &s[0], 4);
        std::memcpy(&bmp[22], &s[1], 4);
        bmp[28] = 32;                                 // bits per pixel
        TBitmap b;
        EXPECT_FALSE(b.LoadFromStream(bmp.data(), bmp.size())) << s[0] << " x " << s[1];
        EXPECT_EQ(b.width, 0);
    }
}

TEST(Bitmap32, GradientOfKindZeroNeverReachesTheSecondColour) {
    CBitmap32 g;
    g.ConstructGradient(4, 1, 0x000000, 0x0000FF, 0);
    ASSERT_TRUE(g.valid);
    // The step is i / width, not i / (width - 1): 255 * i / 4 gives 0, 63.75, 127.5 and 191.25,
    // rounded to the nearest whole number.
    const uint32_t reds[4] = {0, 64, 128, 191};
    for (int i = 0; i < 4; ++i) EXPECT_EQ((g.pixels[i] >> 16) & 255, reds[i]) << i;
}

TEST(Bitmap32, RemovingAMagentaBackgroundBleedsNeighbourColours) {
    CBitmap32 b;
    b.ConstructFilled(3, 2, 0xFF00FF);
    b.pixels[0] = 0xFF00FF00u;  // one opaque green pixel top-left
    b.RemoveBackground();
    EXPECT_EQ(b.pixels[0], 0xFF00FF00u);
    // Pixels are stored row by row, three to a row, so index 1 is right of the green pixel and
    // index 3 is below it. They take its colour with alpha 0, so filtering at the edge does not
    // mix in magenta.
    EXPECT_EQ(b.pixels[1], 0x0000FF00u);  // transparent, green from the left
    EXPECT_EQ(b.pixels[3], 0x0000FF00u);  // from above
    EXPECT_EQ(b.pixels[5] >> 24, 0u);
}

TEST(Bitmap32, OpaqueBoundsOfATransparentBitmap) {
    CBitmap32 b;
    b.ConstructFilled(10, 10, 0);
    // Clearing the top byte makes all the pixels transparent, as ConstructFilled made them opaque.
    for (int i = 0; i < 100; ++i) b.pixels[i] &= 0xFFFFFF;
    CBitmap32::Rect r = b.FindOpaqueBounds();
    // With nothing opaque the bounds stay inverted, left 9 and right 0, so a caller can recognise
    // the empty case by left > right.
    EXPECT_EQ(r.left, 9);
    EXPECT_EQ(r.top, 9);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 0);
    b.pixels[3 * 10 + 2] |= 0xFF000000u;
    r = b.FindOpaqueBounds();
    // The bounds are inclusive: one opaque pixel at column 2, row 3 gives left 2 and bottom 3.
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 3);
}

TEST(Bitmap32, ResizeTakesTheNearestPixelTowardsTheTopLeft) {
    CBitmap32 b;
    b.ConstructFilled(2, 2, 0);
    b.pixels[1] = 0xFF000001u;
    b.Resize(4, 4);
    // Column 2 of 4 maps to source column 2 * 2 / 4 = 1. Column 1 maps to 0.5, which is cut to 0.
    EXPECT_EQ(b.pixels[2], 0xFF000001u);
    EXPECT_EQ(b.pixels[1], 0xFF000000u);
}

TEST(BitmapLoader, OneFrameCopiedOut) {
    uint32_t px[2] = {0x11223344u, 0x55667788u};
    BitmapLoader* loader = BitmapLoader_Create(px, 2, 1);
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->IsAnimation());
    // The loader holds one frame, so index 1 is out of range and yields null.
    EXPECT_EQ(loader->NewBitmap(1), nullptr);
    TBitmap* b = loader->NewBitmap(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetWidth(), 2);
    uint32_t got;
    std::memcpy(&got, b->pixels + 4, 4);
    EXPECT_EQ(got, 0x55667788u);
    // The caller owns the bitmap as well as the loader and deletes both.
    delete b;
    delete loader;
}

// A BMP stream of an 8-bit 2 x 2 image with a palette, bottom row first.
std::vector<uint8_t> EightBitBmp() {
    // A 2-byte tag, 52 bytes of header, two palette entries of 4 bytes and four index bytes: the
    // palette starts at 54 and the pixels at 62.
    std::vector<uint8_t> f(2 + 52 + 8 + 4, 0);
    f[0] = 'B';
    f[1] = 'M';
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&f[at], &v, 4); };
    put32(2 + 8, 2 + 52 + 8);  // pixel offset counts the tag
    put32(2 + 12, 40);
    put32(2 + 16, 2);
    put32(2 + 20, 2);
    f[2 + 24] = 1;
    f[2 + 26] = 8;
    // palette: 0 blue, 1 red (blue, green, red, reserved)
    f[54] = 255;
    f[58 + 2] = 255;
    // rows, bottom first: bottom row indices 1 1, top row 0 1
    f[62] = 1;
    f[63] = 1;
    f[64] = 0;
    f[65] = 1;
    return f;
}

TEST(TBitmapStream, EightBitImagesBecomeTopDownThirtyTwoBit) {
    auto bmp = EightBitBmp();
    TBitmap b;
    ASSERT_TRUE(b.LoadFromStream(bmp.data(), bmp.size()));
    EXPECT_EQ(b.GetPixelFormat(), 7);
    uint32_t first;
    std::memcpy(&first, b.pixels, 4);
    EXPECT_EQ(first, 0xFF0000FFu);  // top-left: index 0, blue
    // A row is two pixels of 4 bytes, so byte 8 starts the second row, which is the bottom one
    // after the flip.
    std::memcpy(&first, b.pixels + 8, 4);
    EXPECT_EQ(first, 0xFFFF0000u);  // bottom-left: index 1, red
}

TEST(TBitmapStream, BadStreamsAreRefused) {
    auto bmp = EightBitBmp();
    TBitmap b;
    // Forty bytes end inside the header, before the palette.
    EXPECT_FALSE(b.LoadFromStream(bmp.data(), 40));
    // Two rows of 200 indices need 400 bytes, but only 4 follow the header and palette.
    bmp[2 + 16] = 200;  // wider than the bytes hold
    EXPECT_FALSE(b.LoadFromStream(bmp.data(), bmp.size()));
    // Pixels that would overlap the header (found by fuzzing).
    auto overlap = EightBitBmp();
    uint32_t offset = 4;
    std::memcpy(&overlap[2 + 8], &offset, 4);
    EXPECT_FALSE(b.LoadFromStream(overlap.data(), overlap.size()));
    // Long enough to hold the headers, so this reaches the check of the tag.
    const uint8_t notBmp[60] = {'X', 'Y'};
    EXPECT_FALSE(b.LoadFromStream(notBmp, sizeof(notBmp)));
}

}  // namespace
