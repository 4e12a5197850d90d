// The FONT chunk: the hand-written fixture loads to the fields it gives and
// draws from its page rectangle; broken chunks fail the load naming FONT;
// kdat-built fonts (the game's own among them) load as their sources say.
#include <cstring>

#include "engine/Font/FontFixture.h"
#include "support/BuildPaths.h"
#include "support/ConsoleCapture.h"

namespace {

using FontLoadTest = FontTest;

TEST_F(FontLoadTest, TheFixtureLoadsWhateverTheChunkOrder) {
    ASSERT_TRUE(LoadFixture("font.hex")) << GameData_LastError();
    ASSERT_EQ(Font_Count(), 3);

    CFontKS* small = Font_Get(0);
    ASSERT_NE(small, nullptr);
    EXPECT_STREQ(Font_GetName(0), "fSmall");
    EXPECT_STREQ(small->GetName(), "Arial");
    EXPECT_EQ(small->GetSize(), 8);
    EXPECT_TRUE(small->GetBold());
    EXPECT_FALSE(small->GetItalic());
    EXPECT_EQ(small->GetFirst(), 32);
    EXPECT_EQ(small->charset, 1);
    EXPECT_EQ(small->antialias, 2);
    EXPECT_EQ(small->GetLast(), 127);
    EXPECT_EQ(small->page_entry, reinterpret_cast<const TexturePageEntry*>(At(944)));
    EXPECT_EQ(small->bitmap_width, 12);
    EXPECT_EQ(small->bitmap_height, 8);
    EXPECT_EQ(small->GetHeight(), 7);  // the tallest glyph
    EXPECT_EQ(small->texture, -1);
    // Listed B, space, A: sorted for the lookup, used in place.
    ASSERT_EQ(small->glyph_count, 3);
    EXPECT_EQ(small->glyphs[0], reinterpret_cast<const FontGlyphRecord*>(At(264)));
    EXPECT_EQ(small->glyphs[1], reinterpret_cast<const FontGlyphRecord*>(At(336)));
    EXPECT_EQ(small->glyphs[2], reinterpret_cast<const FontGlyphRecord*>(At(248)));
    EXPECT_EQ(small->FindGlyph('B')->offset, 1);
    uint16_t ab[] = {'A', ' ', 'B', 0};
    EXPECT_EQ(small->TextWidth(ab), 13);

    // The zero record offset: an empty slot that still counts.
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_EQ(Font_Get(1), nullptr);
    EXPECT_STREQ(Font_GetName(1), "<undefined>");

    CFontKS* none = Font_Get(2);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->page_entry, nullptr);
    EXPECT_EQ(none->bitmap_width, 0);
    EXPECT_TRUE(none->GetItalic());
    EXPECT_EQ(none->charset, 0);    // not given: left as it was
    EXPECT_EQ(none->antialias, 0);
    EXPECT_EQ(none->scale_x, 2.0f);
    EXPECT_EQ(none->GetHeight(), 5);

    EXPECT_EQ(Font_Find("fNoEntry"), 2);
    EXPECT_EQ(Font_Find("fsmall"), -1);  // names compare exactly
}

TEST_F(FontLoadTest, TextDrawsFromThePageRectangleWithoutTheTargetOffset) {
    ASSERT_TRUE(LoadFixture("font.hex")) << GameData_LastError();
    Text_SetFont(0);
    Draw_SetColour(0x0000FF);  // red
    Draw_SetAlpha(0.5f);
    Text_Draw(100, 50, "A B", -1, -1);
    auto draws = CaptureDraws(dev);
    ASSERT_EQ(draws.size(), 1u);
    auto q = Quads(draws[0]);
    ASSERT_EQ(q.size(), 3u);  // the space is drawn too, without an image
    // The page is 16 x 8; the entry's source corner is (4, 0).
    EXPECT_FLOAT_EQ(q[0].left, 100);
    EXPECT_FLOAT_EQ(q[0].top, 50);
    EXPECT_FLOAT_EQ(q[0].right, 104);
    EXPECT_FLOAT_EQ(q[0].bottom, 56);
    EXPECT_FLOAT_EQ(q[0].u0, 4.0f / 16);
    EXPECT_FLOAT_EQ(q[0].u1, 8.0f / 16);
    EXPECT_FLOAT_EQ(q[0].v1, 6.0f / 8);
    EXPECT_FLOAT_EQ(q[1].left, 105);
    EXPECT_FLOAT_EQ(q[1].right, 105);
    // "B": pen at 108, its image one pixel further.
    EXPECT_FLOAT_EQ(q[2].left, 109);
    EXPECT_FLOAT_EQ(q[2].right, 113);
    EXPECT_FLOAT_EQ(q[2].bottom, 57);
    EXPECT_FLOAT_EQ(q[2].u0, 8.0f / 16);
    EXPECT_FLOAT_EQ(q[2].u1, 12.0f / 16);
    EXPECT_EQ(q[0].colour, 0x7FFF0000u);

    // A font without a page entry or texture draws nothing.
    dev->ClearLog();
    Text_SetFont(2);
    Text_Draw(0, 0, "CCC", -1, -1);
    EXPECT_TRUE(CaptureDraws(dev).empty());
}

TEST_F(FontLoadTest, BrokenChunksFailNamingFont) {
    struct Patch {
        uint32_t at, value;
        const char* why;
    };
    const Patch cases[] = {
        {232, 200, "the offsets run into the map"},
        {332, 900, "a glyph inside the map"},
        {332, 2000, "a glyph past the chunk"},
        {244, 420, "a record inside the map"},
        {320, 30, "glyph offsets past the records"},
        {308, 946, "an entry that is no TPAG record"},
        {228, 500, "a chunk too short for the map and the records"},
    };
    for (const Patch& p : cases) {
        std::vector<uint8_t> data = LoadHexFixture("font.hex");
        std::memcpy(data.data() + p.at, &p.value, 4);
        if (p.at == 228) {
            // Keep the container whole: the bytes the chunk gave up become a chunk of their own.
            uint32_t rest = 696 - 500 - 8;
            std::memcpy(data.data() + 232 + 500, "STAT", 4);
            std::memcpy(data.data() + 232 + 504, &rest, 4);
        }
        EXPECT_FALSE(Load(data)) << p.why;
        EXPECT_NE(std::string(GameData_LastError()).find("FONT"), std::string::npos)
            << p.why << ": " << GameData_LastError();
        EXPECT_EQ(Font_Count(), 0) << p.why;
    }
}

TEST_F(FontLoadTest, TheGamesFontsLoadWithTheirGlyphs) {
    ASSERT_TRUE(LoadBuiltGame()) << GameData_LastError();
    struct Want {
        const char* name;
        int glyphs, first, last;
    };
    const Want wants[] = {{"fReadableConsole", 96, 32, 127}, {"fMenu", 91, 32, 122}, {"fButton", 96, 32, 127}};
    for (const Want& w : wants) {
        CFontKS* font = Font_Get(Font_Find(w.name));
        ASSERT_NE(font, nullptr) << w.name;
        EXPECT_EQ(font->glyph_count, w.glyphs) << w.name;
        EXPECT_EQ(font->GetFirst(), w.first) << w.name;
        EXPECT_EQ(font->GetLast(), w.last) << w.name;
        EXPECT_EQ(font->GetSize(), 8) << w.name;
        EXPECT_EQ(font->charset, 1) << w.name;
        int tallest = 0;
        for (int i = 0; i < font->glyph_count; ++i) {
            EXPECT_EQ(font->glyphs[i]->code, w.first + i) << w.name;
            tallest = std::max<int>(tallest, font->glyphs[i]->height);
        }
        EXPECT_EQ(font->GetHeight(), tallest) << w.name;
        EXPECT_GT(font->GetHeight(), 0) << w.name;
    }
    EXPECT_EQ(Font_Get(Font_Find("fMenu"))->antialias, 0);
    EXPECT_EQ(Font_Get(Font_Find("fButton"))->antialias, 3);
}

}  // namespace
