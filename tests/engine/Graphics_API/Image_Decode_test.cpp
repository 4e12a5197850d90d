#include <gtest/gtest.h>

#include <cstring>

#include "Graphics_API/Image_Decode.h"
#include "Graphics_API/Image_DecodePNG.h"
#include "Graphics_API/PageDecode.h"
#include "Graphics_API/TexturesM.h"
#include "Platform/MemoryManager.h"
#include "engine/Graphics/ImageFixtures.h"
#include "support/BuildPaths.h"
#include "support/TempSandbox.h"

namespace {

struct Released {
    ~Released() { PNG_ReleaseDecoder(); }
};

TEST(PngDecode, UsesTheInstalledLibrary) {
    EXPECT_STREQ(PNG_LibraryVersion(), PNG_LIBPNG_VER_STRING);
}

TEST(PngDecode, RgbaComesOutAsBlueGreenRedAlpha) {
    Released r;
    uint32_t src[2] = {0x80112233u, 0xFFAABBCCu};
    auto png = MakeRgbaPng(2, 1, src);
    int w, h;
    uint32_t* px = PNG_DecodeToPixels(png.data(), png.size(), &w, &h, false);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(px[0], 0x80112233u);
    EXPECT_EQ(px[1], 0xFFAABBCCu);
}

// Every colour type and depth becomes 8-bit BGRA.
TEST(PngDecode, AllLayoutsBecomeEightBitRgba) {
    struct Case {
        const char* name;
        PngSpec spec;
        uint32_t expect[2];
    };
    std::vector<Case> cases;
    {
        PngSpec s;  // 16-bit RGBA
        s.width = 2;
        s.bitDepth = 16;
        s.rows = {0x12, 0x00, 0x34, 0x00, 0x56, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00, 0x40, 0x00};
        cases.push_back({"rgba16", s, {0xFF123456u, 0x40FF0080u}});
    }
    {
        PngSpec s;  // 1-bit grey
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 1;
        s.rows = {0x80};
        cases.push_back({"grey1", s, {0xFFFFFFFFu, 0xFF000000u}});
    }
    {
        PngSpec s;  // 16-bit grey
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 16;
        s.rows = {0x7F, 0x00, 0x20, 0x00};
        cases.push_back({"grey16", s, {0xFF7F7F7Fu, 0xFF202020u}});
    }
    {
        PngSpec s;  // 8-bit RGB
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_RGB;
        s.rows = {1, 2, 3, 4, 5, 6};
        cases.push_back({"rgb8", s, {0xFF010203u, 0xFF040506u}});
    }
    {
        PngSpec s;  // grey with alpha
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        s.rows = {10, 20, 30, 40};
        cases.push_back({"greyalpha", s, {0x140A0A0Au, 0x281E1E1Eu}});
    }
    {
        PngSpec s;  // 2-bit palette with tRNS
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_PALETTE;
        s.bitDepth = 2;
        s.palette = {{255, 0, 0}, {0, 0, 255}};
        s.trans = {0, 255};
        s.rows = {0x10};  // indices 0, 1
        cases.push_back({"palette+trns", s, {0x00FF0000u, 0xFF0000FFu}});
    }
    {
        PngSpec s;  // palette without tRNS: opaque
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_PALETTE;
        s.palette = {{255, 0, 0}, {0, 0, 255}};
        s.rows = {1, 0};
        cases.push_back({"palette", s, {0xFF0000FFu, 0xFFFF0000u}});
    }
    for (const Case& c : cases) {
        Released r;
        auto png = MakePng(c.spec);
        int w, h;
        uint32_t* px = PNG_DecodeToPixels(png.data(), png.size(), &w, &h, false);
        ASSERT_NE(px, nullptr) << c.name;
        EXPECT_EQ(w, 2) << c.name;
        EXPECT_EQ(px[0], c.expect[0]) << c.name;
        EXPECT_EQ(px[1], c.expect[1]) << c.name;
    }
}

TEST(PngDecode, GlobalScaleHalvesOnlyWhenAsked) {
    std::vector<uint32_t> src(512 * 512, 0xFF808080u);
    auto png = MakeRgbaPng(512, 512, src.data());
    g_TextureGlobalScale = 2;
    int w, h;
    {
        Released r;
        ASSERT_NE(PNG_DecodeToPixels(png.data(), png.size(), &w, &h, true), nullptr);
        EXPECT_EQ(w, 256);
        EXPECT_EQ(h, 256);
    }
    {
        Released r;
        ASSERT_NE(PNG_DecodeToPixels(png.data(), png.size(), &w, &h, false), nullptr);
        EXPECT_EQ(w, 512);
    }
    g_TextureGlobalScale = 4;
    uint32_t one = 0xFF000000u;
    auto tiny = MakeRgbaPng(1, 1, &one);
    {
        Released r;
        ASSERT_NE(PNG_DecodeToPixels(tiny.data(), tiny.size(), &w, &h, true), nullptr);
        EXPECT_EQ(w, 1);
    }
    EXPECT_TRUE(PNG_ReadSize(png.data(), png.size(), &w, &h, true));
    EXPECT_EQ(w, 128);
    g_TextureGlobalScale = 1;
}

// The size read from the header and the decoded pixels follow the same rule,
// also for odd sizes that stop halving early.
TEST(PngDecode, GlobalScaleIsOneRule) {
    struct Case {
        int scale, w, h, expectW, expectH;
    } cases[] = {{4, 6, 3, 3, 1}, {2, 5, 7, 2, 3}, {8, 16, 2, 8, 1}, {2, 1, 9, 1, 9}};
    for (const Case& c : cases) {
        std::vector<uint32_t> src(static_cast<size_t>(c.w) * c.h, 0xFF808080u);
        auto png = MakeRgbaPng(c.w, c.h, src.data());
        g_TextureGlobalScale = c.scale;
        int rw, rh, dw, dh;
        EXPECT_TRUE(PNG_ReadSize(png.data(), png.size(), &rw, &rh, true));
        {
            Released r;
            ASSERT_NE(PNG_DecodeToPixels(png.data(), png.size(), &dw, &dh, true), nullptr);
        }
        EXPECT_EQ(rw, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(rh, c.expectH) << c.w << "x" << c.h;
        EXPECT_EQ(dw, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(dh, c.expectH) << c.w << "x" << c.h;
    }
    g_TextureGlobalScale = 1;
}

TEST(PngDecode, AKeptDecoderAnswersUntilReleased) {
    uint32_t a = 0xFF0000FFu, b = 0xFF00FF00u;
    auto first = MakeRgbaPng(1, 1, &a), second = MakeRgbaPng(1, 1, &b);
    int w, h;
    PNG_DecodeToPixels(first.data(), first.size(), &w, &h, false);
    uint32_t* px = PNG_DecodeToPixels(second.data(), second.size(), &w, &h, false);
    EXPECT_EQ(px[0], a);
    PNG_ReleaseDecoder();
    px = PNG_DecodeToPixels(second.data(), second.size(), &w, &h, false);
    EXPECT_EQ(px[0], b);
    PNG_ReleaseDecoder();
}

TEST(PngDecode, TruncatedOrForeignDataFailsWithoutReadingPastIt) {
    std::vector<uint32_t> src(16 * 16, 0xFF123456u);
    auto png = MakeRgbaPng(16, 16, src.data());
    int w = 0, h = 0;
    for (size_t cut : {size_t(4), size_t(8), size_t(20), png.size() / 2, png.size() - 13}) {
        // An exact-size copy lets the sanitizers see any read past the end.
        std::vector<uint8_t> part(png.begin(), png.begin() + static_cast<long>(cut));
        EXPECT_EQ(PNG_DecodeToPixels(part.data(), part.size(), &w, &h, false), nullptr) << cut;
        EXPECT_EQ(w, -1);
        PNG_ReleaseDecoder();
    }
    const uint8_t text[] = "not an image at all";
    EXPECT_EQ(PNG_DecodeToPixels(text, sizeof(text), &w, &h, false), nullptr);
}

// Pixels of every byte value, by a small generator, with runs of clear
// pixels as texture pages have them.
PngSpec NoisyPng(int w, int h, int colourType, int filters) {
    PngSpec s;
    s.width = w;
    s.height = h;
    s.colourType = colourType;
    s.filters = filters;
    const int channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    uint32_t seed = 12345u + uint32_t(w * 31 + filters);
    for (int i = 0; i < w * h * channels; ++i) {
        seed = seed * 1103515245u + 12345u;
        s.rows.push_back((i / channels) % 7 < 2 ? 0 : uint8_t(seed >> 16));
    }
    return s;
}

// What libpng makes of the bytes (null when it refuses them).
std::vector<uint32_t> ByLibpng(const std::vector<uint8_t>& png, int* w, int* h) {
    Released released;
    const uint32_t* px = PNG_DecodeToPixels(png.data(), png.size(), w, h, false);
    return px ? std::vector<uint32_t>(px, px + size_t(*w) * *h) : std::vector<uint32_t>();
}

// The quick road gives libpng's pixels, byte for byte, for every filter of
// 8-bit RGB and RGBA rows, at widths that leave partial words.
TEST(PngQuickDecode, GivesLibpngsPixelsForEveryFilter) {
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                           PNG_ALL_FILTERS};
    for (int colour : {PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_RGB})
        for (int width : {1, 3, 17, 64})
            for (int filter : filters) {
                SCOPED_TRACE(testing::Message() << "colour " << colour << " width " << width << " filter " << filter);
                auto png = MakePng(NoisyPng(width, 9, colour, filter));
                int w = 0, h = 0, qw = 0, qh = 0;
                const std::vector<uint32_t> expected = ByLibpng(png, &w, &h);
                ASSERT_FALSE(expected.empty());
                uint32_t* quick = PNG_DecodeQuick(png.data(), png.size(), &qw, &qh);
                ASSERT_NE(quick, nullptr);
                EXPECT_EQ(qw, w);
                EXPECT_EQ(qh, h);
                EXPECT_EQ(std::memcmp(quick, expected.data(), expected.size() * 4), 0);
                MemFree(quick);
            }
}

// Files the quick road leaves to libpng: other layouts, and any damage,
// which libpng then refuses or reads as it always has.
TEST(PngQuickDecode, LeavesOtherFilesAndDamageToLibpng) {
    auto page = MakePng(NoisyPng(16, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_FILTER_PAETH));
    const size_t idat = [&] {
        for (size_t i = 8; i + 8 < page.size(); ++i)
            if (std::memcmp(page.data() + i, "IDAT", 4) == 0) return i;
        return size_t(0);
    }();
    ASSERT_GT(idat, 0u);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        PngSpec s = NoisyPng(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS);
        s.interlace = PNG_INTERLACE_ADAM7;
        cases.push_back({"interlaced", MakePng(s)});
    }
    {
        PngSpec s;
        s.width = 2;
        s.bitDepth = 16;
        s.rows.assign(16, 0x40);
        cases.push_back({"16-bit", MakePng(s)});
    }
    {
        PngSpec s;
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_PALETTE;
        s.palette = {{1, 2, 3}, {4, 5, 6}};
        s.rows = {0, 1};
        cases.push_back({"palette", MakePng(s)});
    }
    {
        auto b = page;
        b[idat + 6] ^= 0x55;  // image data whose checksum no longer holds
        cases.push_back({"damaged data", b});
    }
    {
        auto b = page;
        b.resize(idat + 20);  // cut inside the image data
        cases.push_back({"truncated", b});
    }
    {
        auto b = page;
        b[8 + 8 + 8] = 4;  // IHDR's depth: the header's checksum no longer holds
        cases.push_back({"damaged header", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        EXPECT_EQ(PNG_DecodeQuick(c.bytes.data(), c.bytes.size(), &w, &h), nullptr);
        int lw = 0, lh = 0;
        const std::vector<uint32_t> expected = ByLibpng(c.bytes, &lw, &lh);
        uint32_t* px = Image_Decode(c.bytes.data(), c.bytes.size(), &w, &h);
        EXPECT_EQ(px == nullptr, expected.empty());
        if (px && !expected.empty()) {
            EXPECT_EQ(std::memcmp(px, expected.data(), expected.size() * 4), 0);
        }
        MemFree(px);
    }
}

// A page queued for the workers is decoded once, by them: its first decode
// takes their pixels (the same as a decode of its own), a second decodes
// afresh; bytes never queued, or left when the queue stops, decode as ever.
TEST(PageDecode, AQueuedPageIsTakenOnceAndDecodesAlike) {
    auto page = MakePng(NoisyPng(64, 32, PNG_COLOR_TYPE_RGB_ALPHA, PNG_ALL_FILTERS));
    auto other = MakePng(NoisyPng(17, 9, PNG_COLOR_TYPE_RGB, PNG_ALL_FILTERS));
    int w = 0, h = 0;
    uint32_t* own = Image_DecodeFile(page.data(), page.size(), &w, &h);
    ASSERT_NE(own, nullptr);
    PageDecode_Start(page.data(), page.size());
    PageDecode_Start(page.data(), page.size());  // queued once
    uint32_t* taken = nullptr;
    int tw = 0, th = 0;
    // Taken from a worker, or left to this thread when none began it.
    if (!PageDecode_Take(page.data(), page.size(), &taken, &tw, &th))
        taken = Image_DecodeFile(page.data(), page.size(), &tw, &th);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(tw, w);
    EXPECT_EQ(th, h);
    EXPECT_EQ(std::memcmp(taken, own, size_t(w) * h * 4), 0);
    uint32_t* again = nullptr;
    EXPECT_FALSE(PageDecode_Take(page.data(), page.size(), &again, &tw, &th));
    PageDecode_Start(other.data(), other.size());
    PageDecode_Stop();
    EXPECT_FALSE(PageDecode_Take(other.data(), other.size(), &again, &tw, &th));
    // Damaged bytes decode to nothing on a worker as on this thread.
    auto damaged = page;
    damaged[40] ^= 0xff;
    PageDecode_Start(damaged.data(), damaged.size());
    uint32_t* none = Image_Decode(damaged.data(), damaged.size(), &tw, &th);
    EXPECT_EQ(none, nullptr);
    PageDecode_Stop();
    for (uint32_t* px : {own, taken}) MemFree(px);
}

TEST(BoxFilter, AveragesFourPixelsInPlace) {
    uint32_t px[4] = {0x04080C10u, 0x08101820u, 0x0C182430u, 0x10203040u};
    Pixels_DownscaleBox(1, 1, px, 2, 2, px);
    EXPECT_EQ(px[0], 0x0A141E28u);
}

TEST(JpegDecode, GreyGivesGreyOpaquePixels) {
    auto jpg = MakeGreyJpeg(8, 8, 100);
    int w, h;
    uint32_t* px = JPEG_Decode(jpg.data(), jpg.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    uint32_t g = px[0] & 0xFF;
    EXPECT_NEAR(static_cast<int>(g), 100, 1);
    EXPECT_EQ(px[0], 0xFF000000u | g << 16 | g << 8 | g);
    MemFree(px);
}

// A broken JPEG fails the decode; it never ends the program.
TEST(JpegDecode, ErrorsReturnNull) {
    auto jpg = MakeGreyJpeg(16, 16, 50);
    int w, h;
    std::vector<uint8_t> garbage(jpg.begin(), jpg.begin() + 20);
    garbage.resize(200, 0x5A);
    EXPECT_EQ(JPEG_Decode(garbage.data(), garbage.size(), &w, &h), nullptr);
    const uint8_t notJpeg[] = {0xFF, 0xD8, 0xFF, 0x00};
    EXPECT_EQ(JPEG_Decode(notJpeg, sizeof(notJpeg), &w, &h), nullptr);
    std::vector<uint8_t> cut(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() / 2));
    uint32_t* px = JPEG_Decode(cut.data(), cut.size(), &w, &h);  // a truncated scan ends early
    MemFree(px);
}

// A header that claims far more pixels than the file's bytes could code is
// refused before any row is made (found by fuzzing: a 118-byte file claiming
// 15624 x 4161 took seconds to fill with grey); a large flat image, the
// cheapest a real file can be, still decodes.
TEST(JpegDecode, MorePixelsThanTheBytesCanCodeAreRefused) {
    const std::string bytes = TempSandbox::ReadFile(SourceDir() + "/fuzz/regression/image_decode_fuzz/jpeg-claims-4161x15624");
    const std::vector<uint8_t> claim(bytes.begin(), bytes.end());
    ASSERT_EQ(claim.size(), 118u);
    int w = -1, h = -1;
    EXPECT_EQ(JPEG_Decode(claim.data(), claim.size(), &w, &h), nullptr);
    auto flat = MakeGreyJpeg(2048, 2048, 90);
    uint32_t* px = JPEG_Decode(flat.data(), flat.size(), &w, &h);
    ASSERT_NE(px, nullptr) << flat.size() << " bytes";
    EXPECT_EQ(w, 2048);
    EXPECT_EQ(h, 2048);
    MemFree(px);
}

TEST(GifDecode, TransparentIndexAndFirstFrame) {
    std::vector<uint8_t> raster = {0, 1, 2, 3};
    auto gif = MakeGif(2, 2, 3, 2, true, &raster);
    int w, h;
    uint32_t* px = GIF_Decode(gif.data(), gif.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(px[0], 0xFF000000u);
    EXPECT_EQ(px[1], 0xFFFF0000u);
    EXPECT_EQ(px[2], 0x0000FF00u);  // index 2 is the transparent one
    EXPECT_EQ(px[3], 0xFF0000FFu);
    MemFree(px);
}

// Without a global colour table the first image's own table is used.
TEST(GifDecode, LocalColourTableStandsIn) {
    auto gif = MakeGif(3, 1, 1, -1, false);
    int w, h;
    uint32_t* px = GIF_Decode(gif.data(), gif.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    MemFree(px);
    std::vector<uint8_t> cut(gif.begin(), gif.begin() + 10);
    EXPECT_EQ(GIF_Decode(cut.data(), cut.size(), &w, &h), nullptr);
}

// A second frame claiming 32572 x 57575 pixels is never decoded (found by
// fuzzing: decoding every frame made this take minutes).
TEST(GifDecode, OnlyTheFirstFrameIsRead) {
    const uint8_t gif[] = {0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x03, 0x00, 0x02, 0x00, 0x91, 0x00, 0x00, 0x00, 0xbd, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x49, 0x00, 0x00, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x2c, 0x00, 0x40, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x8c, 0x5f, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, 0x2c, 0x01, 0x00, 0x7f, 0x9d, 0x3c, 0x7f, 0xe7, 0xe0, 0x00, 0x02, 0x02, 0x94, 0x5f, 0x00, 0x3b, 0x41};
    int w, h;
    uint32_t* px = GIF_Decode(gif, sizeof(gif), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    MemFree(px);
}

// A screen or frame far larger than the file's bytes could fill is refused
// before anything of its size is made (found by fuzzing: tiny files claiming
// tens of millions of pixels took seconds each).
TEST(GifDecode, SizesBeyondWhatTheDataCanFillAreRefused) {
    auto withScreen = [](int w, int h) {
        auto gif = MakeGif(1, 1, 1, -1, true);
        gif[6] = w & 0xFF, gif[7] = w >> 8, gif[8] = h & 0xFF, gif[9] = h >> 8;
        return gif;
    };
    const std::vector<uint8_t> fuzzFound = {0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x02, 0x00, 0x02, 0x00, 0x17, 0x00,
                                            0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0xff, 0x37, 0x61, 0x02, 0x00,
                                            0x02, 0x00, 0x17, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x3b};
    int w, h;
    for (const auto& gif : {fuzzFound, withScreen(4000, 1000)})
        EXPECT_EQ(GIF_Decode(gif.data(), gif.size(), &w, &h), nullptr);
    // A small frame on a screen its data can cover is fine; the rest is clear.
    auto small = withScreen(40, 30);
    uint32_t* px = GIF_Decode(small.data(), small.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0u);
    EXPECT_EQ(px[40 * 30 - 1], 0u);
    MemFree(px);
}

TEST(ImageDecode, PicksTheDecoderBySignature) {
    uint32_t c = 0xFF010203u;
    auto png = MakeRgbaPng(1, 1, &c);
    auto jpg = MakeGreyJpeg(4, 4, 0);
    auto gif = MakeGif(1, 1, 1, -1, true);
    for (auto* data : {&png, &jpg, &gif}) {
        int w, h;
        uint32_t* px = Image_Decode(data->data(), data->size(), &w, &h);
        EXPECT_NE(px, nullptr);
        MemFree(px);
    }
}

// Kept images come back as copies of their own; new bytes in the same
// buffer are decoded afresh, never answered by what the buffer held before.
TEST(ImageDecode, KeptImagesAnswerOnlyForTheirBytes) {
    Image_KeepDecoded(true);
    uint32_t c = 0xFF010203u;
    auto png = MakeRgbaPng(1, 1, &c);
    int w, h;
    uint32_t* first = Image_Decode(png.data(), png.size(), &w, &h);
    ASSERT_NE(first, nullptr);
    first[0] = 0;  // the caller's copy, free to change
    uint32_t* again = Image_Decode(png.data(), png.size(), &w, &h);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(first, again);
    EXPECT_EQ(again[0], 0xFF010203u);
    uint32_t other = 0xFF0A0B0Cu;
    auto replaced = MakeRgbaPng(1, 1, &other);
    ASSERT_EQ(replaced.size(), png.size());
    std::memcpy(png.data(), replaced.data(), png.size());
    uint32_t* fresh = Image_Decode(png.data(), png.size(), &w, &h);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh[0], 0xFF0A0B0Cu);
    Image_KeepDecoded(false);
    for (uint32_t* px : {first, again, fresh}) MemFree(px);
}

}  // namespace
