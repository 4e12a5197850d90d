// Reading vector sprite data: a hand-written body read into its records,
// gradients and masks, the subshape layouts of each data version, bitmap
// items of raw kinds, and corrupt bodies that must fail without keeping
// anything.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/Graphics_Texture.h"
#include "Object/Instance_Services.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Sprite/Sprite_Vector.h"
#include "engine/Graphics/ImageFixtures.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

namespace {

// Little-endian words of a vector body, written by hand.
struct Body {
    std::vector<uint8_t> bytes;
    size_t subshape = 0;  // where the subshape starts
    Body& W(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Body& F(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return W(v);
    }
    Body& Bytes(std::initializer_list<uint8_t> b) {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    Body& Matrix(float a, float c, float tx, float b, float d, float ty) {
        return F(a).F(c).F(tx).F(b).F(d).F(ty);
    }
};

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// One subshape: a square of four points (in stored units) cut into two
// triangles, with fringe counts when the version has them.
void Subshape(Body& b, int version, int fill, int line) {
    b.subshape = b.bytes.size();
    b.W(7).W(fill).W(line).W(4).W(1).W(2).W(2).W(1);
    if (version >= 5) b.W(1).W(2);
    if (version >= 6) b.W(1).W(1);
    b.F(0).F(0).F(200).F(0).F(200).F(200).F(0).F(200);
    b.W(0).W(1);
    b.W(0).W(1).W(2).W(0).W(2).W(3);
    b.F(0).F(0).F(20).F(0);
    b.W(0).W(1).W(0);
    if (version >= 5) b.W(0x10000).W(1).F(0).F(-1).F(1).F(0);  // high bits of an index word dropped
    if (version >= 6) b.W(0).W(0).F(0).F(1);
}

// A shape of id 10 with four fills (solid red, linear red to blue, radial,
// a bitmap fill naming id 20 that comes later) and one line colour; then a
// raw 2 x 1 bitmap of id 20; three frames, the second with a mask
// placement; two 4 x 3 masks.
Body Sample(int version, bool masks = true) {
    Body b;
    if (version == 4) b.W(3);
    else b.W(0x80000000u | 3).W(version);
    b.Bytes({1, 2, 3, 0});  // the table block, padded
    b.W(3);                 // items
    b.W(1).W(10).W(1).W(2).W(3).W(4).W(1);
    b.W(4).W(1).W(1);
    b.W(1).Bytes({255, 0, 0, 255});
    b.W(2).W(0);
    if (version >= 8) b.W(0);
    b.Matrix(1, 0, 0, 0, 1, 0).W(0).W(0).W(0).W(2).W(0).Bytes({255, 0, 0, 255}).W(255).Bytes({0, 0, 255, 255});
    b.W(2).W(1);
    if (version >= 8) b.W(static_cast<uint32_t>(-1));
    b.Matrix(1, 0, 0, 0, 1, 0).W(0).W(0).W(0).W(1).W(0).Bytes({0, 255, 0, 128});
    b.W(3).W(0).W(20).Matrix(2, 0, 0, 0, 2, 0).W(0).W(0).W(0);
    b.Bytes({0, 0, 255, 255});  // line colour: blue
    Subshape(b, version, 0, 0);
    b.W(2).W(20).W(9).W(2).W(1);
    if (version >= 8) {
        b.W(1);
    } else {
        b.W(8).W(0).W(0).Bytes({255, 0, 0, 255, 0, 255, 0, 128});
    }
    b.W(99).W(30);  // an item of another type
    // Timeline: kept word, three frames, bounds in stored units.
    b.W(5).W(3).F(-20).F(80).F(-40).F(60).W(masks ? 2 : 0).W(4).W(3);
    for (int f = 0; f < 3; ++f) {
        const int placements = f == 1 ? 2 : 1;
        b.W(placements).F(0).F(20).F(0).F(40);
        for (int p = 0; p < placements; ++p) {
            b.W(1).W(0).W(p + 1).W(f == 1 && p == 0 ? 5 : 0);
            b.W(10).W(20).W(30).W(40).W(1).W(2).W(3).W(4);
            b.F(20).F(40).F(60).F(80);
            b.Matrix(1, 0.5f, 100, 0.25f, 2, 200).W(0).W(0).W(0);
        }
    }
    if (masks) {
        // 0x85: six 1s; 0x03: four 0s; then runs past the end of the mask stop there.
        b.W(4).Bytes({0x85, 0x03, 0xFF, 0xFF});
        b.W(4).Bytes({0x8B, 0, 0, 0});
    }
    return b;
}

class SpriteVectorTest : public NullGraphicsTest {
protected:
    CSprite sprite;
    std::string why;
    bool Load(const Body& b, int xo = 0, int yo = 0) {
        why.clear();
        return sprite.LoadVectorData(b.bytes.data(), b.bytes.size(), xo, yo, &why);
    }
    // A device texture's pixels, row by row.
    static std::vector<uint32_t> Pixels(DeviceTexture* device, int width, int height) {
        std::vector<uint32_t> out;
        GfxLockedRect lr;
        if (!device || device->texture->LockRect(0, &lr, nullptr, GFXLOCK_READONLY) != GFX_OK) return out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t*>(lr.bits)[y * lr.pitch / 4 + x]);
        device->texture->UnlockRect(0);
        return out;
    }
    const VectorShape& Shape() const { return static_cast<const VectorShape&>(*sprite.vector->items[0]); }
};

TEST_F(SpriteVectorTest, ReadsItemsTimelineAndMasks) {
    ASSERT_TRUE(Load(Sample(6), 2, 3)) << why;
    const VectorData& v = *sprite.vector;
    EXPECT_EQ(v.version, 6);
    ASSERT_EQ(v.item_count, 3);
    EXPECT_EQ(v.items[2]->type, 99);
    EXPECT_EQ(v.items[2]->id, 30);

    const VectorShape& shape = Shape();
    EXPECT_EQ(shape.id, 10);
    EXPECT_EQ(shape.kept[3], 4);
    ASSERT_EQ(shape.group_count, 1);
    const VectorStyleGroup& g = shape.groups[0];
    ASSERT_EQ(g.fill_count, 4);
    EXPECT_EQ(static_cast<const VectorSolidFill&>(*g.fills[0]).colour, kRed);
    const auto& linear = static_cast<const VectorGradient&>(*g.fills[1]);
    EXPECT_EQ(linear.entry, -1);
    EXPECT_TRUE(Texture_IsValid(linear.texture));
    const auto& radial = static_cast<const VectorGradient&>(*g.fills[2]);
    EXPECT_EQ(radial.kind, VECTOR_GRADIENT_RADIAL);
    EXPECT_EQ(radial.stops[0].colour, 0x8000FF00u);
    EXPECT_TRUE(Texture_IsValid(radial.texture));
    // The bitmap of id 20 comes after the shape: not found.
    const auto& fill = static_cast<const VectorBitmapFill&>(*g.fills[3]);
    EXPECT_EQ(fill.bitmap_id, 20);
    EXPECT_EQ(fill.item, -1);
    EXPECT_FLOAT_EQ(fill.matrix.m[0][0], 2.0f);
    EXPECT_EQ(g.lines, std::vector<uint32_t>{kBlue});

    const VectorSubshape& s = g.subshapes[0];
    EXPECT_EQ(s.kept_index, 7);
    EXPECT_EQ(s.triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(s.points.size(), 8u);
    EXPECT_FLOAT_EQ(s.points[2], 200.0f);  // points stay in stored units
    EXPECT_EQ(s.fill_edges, (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(s.line_normals, (std::vector<float>{0, 1}));

    const auto& bitmap = static_cast<const VectorBitmap&>(*v.items[1]);
    EXPECT_EQ(bitmap.entry, -1);
    EXPECT_EQ(bitmap.width, 2);
    EXPECT_EQ(bitmap.height, 1);
    EXPECT_TRUE(Texture_IsValid(bitmap.texture));
    EXPECT_NE(bitmap.device, nullptr);

    const VectorTimeline& t = v.timeline;
    EXPECT_EQ(t.kept, 5);
    ASSERT_EQ(t.frame_count, 3);
    EXPECT_FLOAT_EQ(t.left, -1.0f);
    EXPECT_FLOAT_EQ(t.right, 4.0f);
    EXPECT_FLOAT_EQ(t.top, -2.0f);
    EXPECT_FLOAT_EQ(t.bottom, 3.0f);
    ASSERT_EQ(t.frames[1].placement_count, 2);
    EXPECT_FLOAT_EQ(t.frames[1].bottom, 2.0f);
    const VectorPlacement& p = t.frames[1].placements[0];
    EXPECT_EQ(p.clip_depth, 5);
    EXPECT_EQ(t.frames[1].placements[1].depth, 2);
    // Channels reorder to blue, green, red, alpha; the fringe add copies the add.
    EXPECT_EQ((std::vector<int>{p.mul_b, p.mul_g, p.mul_r, p.mul_a}), (std::vector<int>{30, 20, 10, 40}));
    EXPECT_EQ((std::vector<int>{p.add_b, p.add_g, p.add_r, p.add_a}), (std::vector<int>{3, 2, 1, 4}));
    EXPECT_EQ((std::vector<int>{p.fringe_add_b, p.fringe_add_g, p.fringe_add_r, p.fringe_add_a}),
              (std::vector<int>{3, 2, 1, 4}));
    EXPECT_FLOAT_EQ(p.kept[3], 4.0f);
    // a, c, tx, b, d, ty: x' = a x + c y + tx, y' = b x + d y + ty.
    EXPECT_FLOAT_EQ(p.matrix.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(p.matrix.m[1][0], 0.5f);
    EXPECT_FLOAT_EQ(p.matrix.m[3][0], 100.0f);
    EXPECT_FLOAT_EQ(p.matrix.m[0][1], 0.25f);
    EXPECT_FLOAT_EQ(p.matrix.m[1][1], 2.0f);
    EXPECT_FLOAT_EQ(p.matrix.m[3][1], 200.0f);
    EXPECT_FLOAT_EQ(p.matrix.m[3][3], 1.0f);

    // The sprite: masks give the size; a file sprite is precise, boxed by
    // the timeline bounds, with the origin given.
    EXPECT_EQ(sprite.width, 4);
    EXPECT_EQ(sprite.height, 3);
    EXPECT_TRUE(sprite.precise);
    EXPECT_EQ(sprite.frame_count, 3);
    EXPECT_EQ((std::vector<int>{sprite.bbox_left, sprite.bbox_top, sprite.bbox_right, sprite.bbox_bottom}),
              (std::vector<int>{-1, -2, 4, 3}));
    EXPECT_EQ(sprite.xorigin, 2);
    EXPECT_EQ(sprite.yorigin, 3);
    EXPECT_EQ(sprite.cull_radius, 5);  // corner (-1, -2) from (2, 3): sqrt(34)
    ASSERT_EQ(sprite.mask_count, 2);
    ASSERT_TRUE(sprite.masks_ready);
    EXPECT_EQ(std::vector<uint8_t>(sprite.masks[0], sprite.masks[0] + 12),
              (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(std::vector<uint8_t>(sprite.masks[1], sprite.masks[1] + 12), std::vector<uint8_t>(12, 1));
}

TEST_F(SpriteVectorTest, WithoutMasksTheBoundsGiveTheSize) {
    ASSERT_TRUE(Load(Sample(6, false))) << why;
    EXPECT_EQ(sprite.width, 4);
    EXPECT_EQ(sprite.height, 3);
    EXPECT_FALSE(sprite.precise);
    EXPECT_EQ(sprite.mask_count, 0);
}

TEST_F(SpriteVectorTest, FringeCountsAndPageEntriesByVersion) {
    struct Case {
        int version;
        int fillEdges, fillNormals, lineEdges, lineNormals;
        int bitmapEntry, gradientEntry;
    };
    for (const Case& c : {Case{4, 0, 0, 0, 0, -1, -1}, Case{5, 1, 2, 0, 0, -1, -1}, Case{6, 1, 2, 1, 1, -1, -1},
                          Case{8, 1, 2, 1, 1, 1, 0}}) {
        SCOPED_TRACE(c.version);
        ASSERT_TRUE(Load(Sample(c.version))) << why;
        const VectorSubshape& s = Shape().groups[0].subshapes[0];
        EXPECT_EQ(s.fill_edge_count, c.fillEdges);
        EXPECT_EQ(s.fill_normal_count, c.fillNormals);
        EXPECT_EQ(s.line_edge_count, c.lineEdges);
        EXPECT_EQ(s.line_normal_count, c.lineNormals);
        EXPECT_EQ(s.fill_normals.size(), 2u * c.fillNormals);
        const auto& bitmap = static_cast<const VectorBitmap&>(*sprite.vector->items[1]);
        EXPECT_EQ(bitmap.entry, c.bitmapEntry);
        EXPECT_EQ(Texture_IsValid(bitmap.texture), c.version < 8);  // stored pixels only before 8
        EXPECT_EQ(static_cast<const VectorGradient&>(*Shape().groups[0].fills[1]).entry, c.gradientEntry);
        sprite.FreeData();
        EXPECT_EQ(sprite.vector, nullptr);
    }
}

TEST_F(SpriteVectorTest, GradientColours) {
    VectorGradient g;
    EXPECT_EQ(g.ColourAt(10), 0u);  // no stops
    g.stops = {{0, kRed}, {255, kBlue}};
    EXPECT_EQ(g.ColourAt(0), kRed);
    EXPECT_EQ(g.ColourAt(255), kBlue);
    EXPECT_EQ(g.ColourAt(300), kBlue);
    EXPECT_EQ(g.ColourAt(-5), kRed);
    // Halfway: w = 128 of 256 on each channel.
    EXPECT_EQ(g.ColourAt(128) & 0x00FF00FFu, 0x007F007Fu);
    g.stops = {{100, kRed}, {100, kBlue}, {200, 0xFF00FF00u}};
    EXPECT_EQ(g.ColourAt(50), kRed);  // below the first stop
    EXPECT_EQ(g.ColourAt(100), kRed);  // equal ratios: weight 0
    EXPECT_EQ(g.ColourAt(250), 0xFF00FF00u);  // past the last stop
    // Stored ratios far outside 0..255 weigh without overflow.
    g.stops = {{-2147483647 - 1, kRed}, {2147483647, kBlue}};
    EXPECT_EQ(g.ColourAt(255), 0xFE7F007Fu);  // about halfway: w = 128

    // The textures: linear ends red and blue; radial red at the centre, and
    // the corners, more than 31 from it, at ratio 255.
    g.stops = {{0, kRed}, {255, kBlue}};
    g.BuildTexture();
    std::vector<uint32_t> linear = Pixels(g.device, 256, 1);
    ASSERT_EQ(linear.size(), 256u);
    EXPECT_EQ(linear[0], kRed);
    EXPECT_EQ(linear[255], kBlue);
    g.kind = VECTOR_GRADIENT_RADIAL;
    g.BuildTexture();
    std::vector<uint32_t> radial = Pixels(g.device, 64, 64);
    ASSERT_EQ(radial.size(), 64u * 64);
    EXPECT_EQ(radial[31 * 64 + 31], kRed);
    for (size_t corner : {size_t{0}, size_t{63}, size_t{63 * 64}, size_t{63 * 64 + 63}}) EXPECT_EQ(radial[corner], kBlue);
    // Every texel of both kinds is the colour of its own ratio: the
    // distance from the centre over 31, of 255, for radial ones.
    g.stops = {{10, kRed}, {90, 0xFF00FF00u}, {200, kBlue}};
    g.BuildTexture();
    radial = Pixels(g.device, 64, 64);
    ASSERT_EQ(radial.size(), 64u * 64);
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) {
            const float d = std::sqrt(static_cast<float>((j - 31) * (j - 31) + (i - 31) * (i - 31)));
            ASSERT_EQ(radial[i * 64 + j], g.ColourAt(static_cast<int32_t>(d / 31.0f * 255.0f))) << i << "," << j;
        }
    g.kind = VECTOR_GRADIENT_LINEAR;
    g.BuildTexture();
    linear = Pixels(g.device, 256, 1);
    ASSERT_EQ(linear.size(), 256u);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(linear[i], g.ColourAt(i)) << i;
    g.kind = 2;
    g.BuildTexture();
    EXPECT_EQ(g.texture, -1);  // other kinds have none
}

TEST_F(SpriteVectorTest, BitmapKindsFromStoredPixels) {
    struct Case {
        const char* name;
        int kind, width, height;
        std::vector<uint8_t> first, third;
        std::vector<uint32_t> pixels;  // empty: no texture
        std::vector<uint8_t> second = {}, table = {};
    };
    const std::vector<uint8_t> palette = {255, 0, 0, 255, 0, 0, 255, 128};
    // A JPEG split after its first 20 bytes, as a shared table block and data.
    const std::vector<uint8_t> jpeg = MakeGreyJpeg(2, 1, 200);
    const std::vector<uint8_t> head(jpeg.begin(), jpeg.begin() + 20), rest(jpeg.begin() + 20, jpeg.end());
    const uint8_t alpha[2] = {10, 20};
    std::vector<uint8_t> zipped(64);
    uLongf zippedSize = zipped.size();
    ASSERT_EQ(compress(zipped.data(), &zippedSize, alpha, 2), Z_OK);
    zipped.resize(zippedSize);
    const uint32_t pngPixel = 0x80112233u;
    const uint32_t grey = 0xFFC8C8C8u;
    const std::vector<Case> cases = {
        {"palette, rows padded", 5, 2, 2, {0, 1, 9, 9, 1, 0, 9, 9}, palette, {kRed, 0x800000FFu, 0x800000FFu, kRed}},
        {"palette kind 8", 8, 1, 1, {1, 0, 0, 0}, palette, {0x800000FFu}},
        {"palette index past the palette", 5, 1, 1, {2, 0, 0, 0}, palette, {}},
        {"palette block short of its rows", 5, 2, 2, {0, 1, 0, 0, 0}, palette, {}},
        {"rgba kind 6", 6, 1, 1, {1, 2, 3, 4}, {}, {0x04010203u}},
        {"rgba kind 7", 7, 1, 1, {1, 2, 3, 4}, {}, {0x04010203u}},
        {"rgba kind 9", 9, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {0x04010203u, 0x08050607u}},
        {"rgba block short", 9, 2, 1, {1, 2, 3, 4}, {}, {}},
        {"rgba beyond the image limits", 9, 0x40000, 1, {1, 2, 3, 4}, {}, {}},
        {"kind above 9", 10, 1, 1, {1, 2, 3, 4}, {}, {}},
        {"jpeg that is not one", 1, 1, 1, {1, 2, 3, 4}, {}, {}},
        {"jpeg split into its tables and data", 0, 2, 1, rest, {}, {grey, grey}, {}, head},
        {"jpeg data without its tables", 0, 2, 1, rest, {}, {}},
        {"complete jpeg", 1, 2, 1, jpeg, {}, {grey, grey}},
        {"jpeg with zlib alpha", 2, 2, 1, jpeg, {}, {0x0AC8C8C8u, 0x14C8C8C8u}, zipped},
        {"png", 3, 1, 1, MakeRgbaPng(1, 1, &pngPixel), {}, {pngPixel}},
        {"gif", 4, 2, 1, MakeGif(2, 1, 1, -1, true), {}, {0xFFFF0000u, 0xFFFF0000u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorBitmap bitmap;
        auto block = [](const std::vector<uint8_t>& b) { return b.empty() ? nullptr : b.data(); };
        const uint8_t* blocks[3] = {c.first.data(), block(c.second), block(c.third)};
        const uint32_t lengths[3] = {static_cast<uint32_t>(c.first.size()), static_cast<uint32_t>(c.second.size()),
                                     static_cast<uint32_t>(c.third.size())};
        sprite.LoadVectorBitmap(&bitmap, c.kind, c.width, c.height, blocks, lengths, block(c.table),
                                static_cast<uint32_t>(c.table.size()));
        EXPECT_EQ(Texture_IsValid(bitmap.texture), !c.pixels.empty());
        if (c.pixels.empty()) continue;
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
        EXPECT_EQ(Pixels(bitmap.device, c.width, c.height), c.pixels);
    }
}

TEST_F(SpriteVectorTest, EveryCutOfTheBodyFailsAndKeepsNothing) {
    const Body whole = Sample(6);
    for (size_t n = 0; n < whole.bytes.size(); ++n) {
        CSprite cut;
        std::string error;
        ASSERT_FALSE(cut.LoadVectorData(whole.bytes.data(), n, 0, 0, &error)) << n;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(cut.vector, nullptr);
        EXPECT_EQ(cut.mask_count, 0);
    }
    EXPECT_FALSE(sprite.LoadVectorData(nullptr, 0, 0, 0));
}

TEST_F(SpriteVectorTest, CorruptBodiesFail) {
    const size_t subshape = Sample(6).subshape;
    struct Case {
        const char* name;
        size_t at;
        uint32_t word;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"item count past the bytes", 12, 0x7FFFFFFFu, "items"},
        {"negative group count", 12 + 4 + 24, 0xFFFFFFFFu, "style groups"},
        {"fill index past the fills", subshape + 4, 4, "fill 4 of 4"},
        {"line index past the lines", subshape + 8, 1, "line 1 of 1"},
        {"triangle index past the points", subshape + 48 + 32 + 8 + 8, 4, "triangles"},
        {"fringe edge on a point without a normal", subshape + 48 + 32 + 8 + 24 + 16 + 12, 2, "fill fringe edges"},
        {"more normals than points", subshape + 36, 5, "normals"},
        {"point count past the bytes", subshape + 12, 0x40000000u, "points"},
        {"table length past the bytes", 0, 0x80000000u | 0x7FFFFFF0u, "table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Body b = Sample(6);
        std::memcpy(b.bytes.data() + c.at, &c.word, 4);
        EXPECT_FALSE(Load(b));
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
        EXPECT_EQ(sprite.vector, nullptr);
    }
    // Masks beyond the image limits, alone or all together.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{0x40000, 1}, {8192, 8192}}) {
        Body b = Sample(6, false);
        const size_t maskCountAt = b.bytes.size() - (3 * 20 + 4 * 100) - 12;  // frames of 1, 2 and 1 placements
        uint32_t words[3] = {2, size.first, size.second};
        std::memcpy(b.bytes.data() + maskCountAt, words, 12);
        b.W(0).W(0);
        EXPECT_FALSE(Load(b));
        EXPECT_NE(why.find("masks of"), std::string::npos) << why;
    }
}

TEST_F(SpriteVectorTest, AddsAVectorSpriteFileAndRefusesABadOne) {
    TempSandbox box;
    const Body good = Sample(6);
    TempSandbox::WriteFile(box.program + "shape.VXS", std::string(good.bytes.begin(), good.bytes.end()));
    TempSandbox::WriteFile(box.program + "cut.vxs", std::string(good.bytes.begin(), good.bytes.end() - 4));
    ConsoleCapture console;
    const int index = Sprite_Add("shape.VXS", 1, false, false, false, true, 2, 3);
    ASSERT_GE(index, 0) << console.text;
    CSprite* s = Sprite_Get(index);
    EXPECT_EQ(s->kind, SPRITE_VECTOR);
    EXPECT_EQ(s->frame_count, 3);
    // Placed at its origin, a point hits where the frame's mask is solid.
    const IntRect anywhere{-1000, -1000, 1000, 1000};
    EXPECT_TRUE(s->CollidePoint(0, anywhere, 2, 3, 1, 1, 0, 1, 1));
    EXPECT_FALSE(s->CollidePoint(0, anywhere, 2, 3, 1, 1, 0, 2, 1));
    EXPECT_TRUE(s->CollidePoint(1, anywhere, 2, 3, 1, 1, 0, 2, 1));
    // Frame bounds and the box come from the timeline, cut toward zero.
    int32_t bounds[4];
    s->GetFrameBounds(1, bounds);
    EXPECT_EQ(std::vector<int32_t>(bounds, bounds + 4), (std::vector<int32_t>{0, 0, 1, 2}));
    s->GetFrameBounds(3, bounds);
    EXPECT_EQ(std::vector<int32_t>(bounds, bounds + 4), std::vector<int32_t>(4, 0));
    s->bbox_left = s->bbox_top = s->bbox_right = s->bbox_bottom = 0;
    s->bbox_mode = SPRITE_BOX_FULL;
    s->ComputeBoundingBox();
    EXPECT_EQ((std::vector<int>{s->bbox_left, s->bbox_top, s->bbox_right, s->bbox_bottom}),
              (std::vector<int>{-1, -2, 4, 3}));
    // The radius reaches the box's corner (-1, -2), as loading set it, not
    // only the corners of the 4x3 frame.
    EXPECT_EQ(s->cull_radius, 5);

    EXPECT_EQ(Sprite_Add("cut.vxs", 1, false, false, false, true, 0, 0), -1);
    EXPECT_TRUE(console.Contains("cut.vxs is not a vector sprite: mask data")) << console.text;
    Sprite_Init();
}

}  // namespace
