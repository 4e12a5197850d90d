// Sprite fonts, the font list, the lookup's stand-in glyph and the built-in
// font.
#include <algorithm>

#include "Graphics/DebugOverlay.h"
#include "Sprite/Sprite_Class.h"
#include "engine/Font/FontFixture.h"
#include "support/BuildPaths.h"
#include "support/ConsoleCapture.h"

namespace {

const std::string kSprites = FixturesDir() + "/games/sprites";

class SpriteFontTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        // sOne: 2 frames of 4 x 4 (the second trimmed to 2 columns from x 1);
        // sSix: 6 frames of 22 x 31 (E0, E1, none, E2 trimmed from x 2, E0, E1).
        ASSERT_TRUE(LoadFixture("sprt-tpag.hex")) << GameData_LastError();
    }
    static constexpr int kOne = 0, kSix = 2;
    CFontKS font;
};

TEST_F(SpriteFontTest, ThreeLettersGetAnAddedSpaceAsWideAsTheWidest) {
    font.ConstructFromSprite(kSix, "ABC", true, 1);
    ASSERT_EQ(font.glyph_count, 4);
    EXPECT_EQ(font.sprite, kSix);
    EXPECT_EQ(font.GetFirst(), 32);
    EXPECT_EQ(font.GetLast(), 36);  // first + glyph count
    EXPECT_EQ(font.GetHeight(), 31);
    struct Want {
        uint16_t code;
        int frame, offset, shift;
    };
    // A: the whole untrimmed frame; B: 2 columns from x 1; C: a frame without
    // an entry or image; the space: frame 3, as wide as A.
    const Want wants[] = {{32, 3, -2, 5}, {'A', 0, 0, 5}, {'B', 1, -1, 3}, {'C', 2, 0, 2}};
    for (int i = 0; i < 4; ++i) {
        const FontGlyphRecord* g = font.glyphs[i];
        EXPECT_EQ(g->code, wants[i].code);
        EXPECT_EQ(g->width, wants[i].frame) << wants[i].code;
        EXPECT_EQ(g->offset, wants[i].offset) << wants[i].code;
        EXPECT_EQ(g->shift, wants[i].shift) << wants[i].code;
        EXPECT_EQ(g->height, 31);
    }
}

TEST_F(SpriteFontTest, CharactersPastTheFramesAreDroppedButTheirSpaceCounts) {
    font.ConstructFromSprite(kOne, "AB C", true, 0);
    ASSERT_EQ(font.glyph_count, 2);  // no space added
    EXPECT_EQ(font.GetFirst(), 'A');
    EXPECT_EQ(font.GetLast(), 'A' + 2);
    EXPECT_EQ(font.FindGlyph(' '), nullptr);
}

TEST_F(SpriteFontTest, FixedWidthAndTheSpaceOfAFontWithoutLetters) {
    font.ConstructFromSprite(kOne, "AB", false, 2);
    ASSERT_EQ(font.glyph_count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(font.glyphs[i]->offset, 0);
        EXPECT_EQ(font.glyphs[i]->shift, 6);  // sprite width + separation
    }
    // No character at all: the added space is as wide as the sprite.
    font.ConstructFromSprite(kOne, "", true, 3);
    ASSERT_EQ(font.glyph_count, 1);
    EXPECT_EQ(font.glyphs[0]->shift, 7);
}

TEST_F(SpriteFontTest, AMissingSpriteGivesAnEmptyFont) {
    font.ConstructFromSprite(99, "ABC", true, 0);
    EXPECT_EQ(font.sprite, -1);
    EXPECT_EQ(font.glyph_count, 0);
    uint16_t abc[] = {'A', 'B', 'C', 0};
    EXPECT_EQ(font.TextWidth(abc), 0);
}

TEST_F(SpriteFontTest, AMissingCharacterTakesTheBoxGlyph) {
    font.ConstructFromSprite(kOne, "A\xE2\x96\xAF", true, 0);  // "A" and U+25AF
    FontGlyphRecord* box = font.FindGlyph(kFontBoxGlyph);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(font.FindGlyph('Z'), box);
    uint16_t empty[] = {0};
    EXPECT_EQ(font.TextWidth(empty), 0);
    font.ConstructFromSprite(kOne, "A", true, 0);
    EXPECT_EQ(font.FindGlyph('Z'), nullptr);
    uint16_t az[] = {'A', 'Z', 0};
    EXPECT_EQ(font.TextWidth(az), 4);
}

TEST_F(SpriteFontTest, SpriteFontsDrawTheirFramesAndSkipSpaces) {
    ASSERT_EQ(Font_AddSpriteExt(kOne, "AB", true, 0), 0);
    Text_SetFont(0);
    Text_Draw(10, 20, "A B", -1, -1);
    auto draws = CaptureDraws(dev);
    ASSERT_EQ(VertexCount(draws), 12u);  // two frames, no space
    // sOne's origin is (2, 3): frame A at pen 10; B at 10 + 4 + 6 (the
    // space) + 1 (its trimmed left edge, taken back by the glyph's offset).
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 8);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 17);
    EXPECT_FLOAT_EQ(draws.back().vertices[6].x, 10 + 4 + 4 - 1 + 1 - 2);
}

class FontListTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        // Sprites (sStrip: 3 frames) and the FONT chunk's character map.
        ASSERT_TRUE(LoadGame(kSprites)) << GameData_LastError();
    }
    static constexpr int kStrip = 1;
    static std::vector<uint16_t> Codes(const CFontKS* f) {
        std::vector<uint16_t> codes;
        for (int i = 0; i < f->glyph_count; ++i) codes.push_back(f->glyphs[i]->code);
        return codes;
    }
};

TEST_F(FontListTest, SpriteFontsTakeTheirCharactersFromTheMap) {
    int a = Font_AddSprite(kStrip, 33, true, 0);
    EXPECT_EQ(Codes(Font_Get(a)), (std::vector<uint16_t>{32, 33, 34, 35}));  // and the added space
    int b = Font_AddSprite(kStrip, 130, true, 0);
    EXPECT_EQ(Codes(Font_Get(b)), (std::vector<uint16_t>{32, '?', '?', '?'}));
    EXPECT_EQ(Font_Get(b)->FindGlyph('?')->code, '?');
    // Past the map's 256 entries, "?" as its upper entries hold.
    EXPECT_EQ(Codes(Font_Get(Font_AddSprite(kStrip, 254, true, 0))), (std::vector<uint16_t>{32, '?', '?', '?'}));
    EXPECT_EQ(Codes(Font_Get(Font_AddSprite(kStrip, -5, true, 0))), (std::vector<uint16_t>{32, '?', '?', '?'}));
}

TEST_F(FontListTest, IndicesNeverMoveAndNamesStay) {
    ConsoleCapture console;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Font_AddSpriteExt(kStrip, "xyz", true, 0), i);
    EXPECT_STREQ(Font_GetName(2), "__newfont2");
    ASSERT_TRUE(Font_Delete(1));
    EXPECT_FALSE(Font_Delete(1));
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_STREQ(Font_GetName(1), "<undefined>");
    EXPECT_EQ(Font_Find("__newfont1"), -1);
    EXPECT_EQ(Font_Add("no-such-face.ttf", 12, false, false, 32, 127), 3);
    EXPECT_STREQ(Font_GetName(3), "__newfont3");
    EXPECT_EQ(Font_Count(), 4);

    // Replacing keeps index and name; an empty slot takes the new font;
    // consecutive codes from `first`, not through the map.
    EXPECT_TRUE(Font_ReplaceSprite(0, kStrip, 'a', true, 0));
    EXPECT_STREQ(Font_GetName(0), "__newfont0");
    EXPECT_EQ(Codes(Font_Get(0)), (std::vector<uint16_t>{32, 'a', 'b', 'c'}));
    EXPECT_TRUE(Font_ReplaceSpriteExt(1, kStrip, "pq", true, 0));
    EXPECT_TRUE(Font_Exists(1));
    EXPECT_FALSE(Font_ReplaceSprite(4, kStrip, 'a', true, 0));
    EXPECT_FALSE(Font_ReplaceSprite(-1, kStrip, 'a', true, 0));
}

// The widths and heights of the overlay's glyphs, from 32 upward.
const int kOverlayWidths[105] = {
    7,  7,  7,  12, 10, 15, 11, 9,  7,  7,  10, 10, 7,  5,  6,  9,  11, 10, 10, 9,  11, 10, 10, 10, 11, 10, 6,
    6,  9,  10, 10, 9,  13, 11, 11, 10, 11, 10, 10, 10, 11, 5,  9,  10, 10, 12, 12, 11, 11, 11, 10, 10, 10, 11,
    10, 15, 11, 10, 10, 6,  11, 6,  9,  10, 9,  9,  11, 9,  10, 11, 8,  10, 11, 5,  7,  9,  5,  15, 10, 10, 10,
    10, 8,  8,  8,  8,  11, 13, 10, 10, 9,  8,  4,  8,  8,  14, 11, 13, 12, 11, 18, 12, 16, 14, 13};
int OverlayHeight(int code) { return code < 80 ? 13 : code < 96 ? 15 : code < 112 ? 14 : code < 128 ? 15 : 13; }

TEST_F(FontTest, TheBuiltInFontWrapsTheOverlaysGlyphs) {
    CFontKS* f = Text_FontInUse();  // no font set: the built-in font
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->GetName(), "debug");
    EXPECT_EQ(f->GetSize(), 10);
    EXPECT_EQ(f->antialias, 3);
    EXPECT_EQ(f->GetFirst(), 32);
    EXPECT_EQ(f->GetLast(), 136);
    EXPECT_EQ(f->GetHeight(), 15);
    EXPECT_EQ(f->texel_offset, 0.5f);
    ASSERT_EQ(f->glyph_count, 105);
    for (int i = 0; i < 105; ++i) {
        const FontGlyphRecord* g = f->glyphs[i];
        EXPECT_EQ(g->code, 32 + i);
        EXPECT_EQ(g->width, kOverlayWidths[i]) << 32 + i;
        EXPECT_EQ(g->shift, kOverlayWidths[i]) << 32 + i;
        EXPECT_EQ(g->height, OverlayHeight(32 + i)) << 32 + i;
        EXPECT_EQ(g->offset, 0);
        EXPECT_LE(g->x + g->width, 256);
        EXPECT_LE(g->y + g->height, 128);
    }
    // It draws through its own entry over the whole 256 x 128 texture,
    // each glyph grown by half a texel.
    ASSERT_NE(f->page_entry, nullptr);
    EXPECT_EQ(f->page_entry->page, DebugOverlay_GlyphTexture());
    ASSERT_GE(f->page_entry->page, 0);
    Text_Draw(10, 20, "A", -1, -1);
    auto q = Quads(CaptureDraws(dev).at(0));
    ASSERT_EQ(q.size(), 1u);
    const FontGlyphRecord* a = f->FindGlyph('A');
    EXPECT_FLOAT_EQ(q[0].left, 9.5f);
    EXPECT_FLOAT_EQ(q[0].top, 19.5f);
    EXPECT_FLOAT_EQ(q[0].right, 10 + a->width + 0.5f);
    EXPECT_FLOAT_EQ(q[0].bottom, 20 + a->height + 0.5f);
    EXPECT_FLOAT_EQ(q[0].u0, (a->x - 0.5f) / 256);
    EXPECT_FLOAT_EQ(q[0].v1, (a->y + a->height + 0.5f) / 128);
}

TEST_F(SpriteFontTest, ADeletedCurrentFontFallsBackToTheBuiltInFont) {
    ASSERT_EQ(Font_AddSpriteExt(kOne, "AB", true, 0), 0);
    Text_SetFont(0);
    EXPECT_EQ(Text_FontInUse(), Font_Get(0));
    ASSERT_TRUE(Font_Delete(0));
    EXPECT_STREQ(Text_FontInUse()->GetName(), "debug");
    Text_SetFont(7);
    EXPECT_EQ(Text_GetFont(), -1);
    EXPECT_STREQ(Text_FontInUse()->GetName(), "debug");
}

}  // namespace
