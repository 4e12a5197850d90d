// FreeType fonts on Liberation Sans from a temporary save area: metrics as
// FreeType gives them (and as kdat writes them), the glyph cache's layout,
// its reuse within one frame, monochrome rendering and missing files.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>

#include "Graphics/DebugOverlay.h"
#include "Graphics_API/TexturesM.h"
#include "Variable/BuiltinVar_Global.h"
#include "engine/Font/FontFixture.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

namespace {

// Most tests here build a font at run time with Font_Add, from a face copied into a temporary save
// area, and check it against FreeType called directly, a font built into a game, or the glyph
// cache's own fields. SetUp must copy the face before a test adds it, and TearDown puts back the
// texture page size and the antialias flag, which outlive a font. The drawing tests read the
// device's log with CaptureDraws, where the number of draws shows how often the cache made the
// batch flush.
constexpr const char* kFace = "LiberationSans-Regular.ttf";

class FreeTypeFontTest : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        facePath = FontFile(kFace);
        ASSERT_FALSE(facePath.empty()) << kFace << " (fonts-liberation2) is not installed";
        TempSandbox::WriteFile(box.save + kFace, TempSandbox::ReadFile(facePath));
        savedPageSize = FontTexturePageSize;
    }
    void TearDown() override {
        FontTexturePageSize = savedPageSize;
        Font_SetAddAntialias(true);
        FontTest::TearDown();
    }
    CFontKS* Add(int size) { return Font_Get(Font_Add(kFace, size, false, false, 32, 127)); }

    TempSandbox box;
    std::string facePath;
    // TearDown writes this value back even when SetUp stopped at its assertion, since gtest still
    // runs TearDown then; hence a usable initial value.
    int64_t savedPageSize = 1024;
};

// FreeType gives lengths in 1/64 pixel. This rounds up to whole pixels: 64 gives 1, 65 gives 2,
// and a negative bearing moves towards zero, so -10 gives 0.
int Ceil64(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

TEST_F(FreeTypeFontTest, MetricsAreFreeTypesOwn) {
    CFontKS* font = Add(12);
    ASSERT_NE(font, nullptr);
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, facePath.c_str(), 0, &face), 0);
    // The size is in 1/64 point: 12 points at 96 dpi make 12 * 96 / 72 = 16 pixels. A width of 0
    // means the same as the height.
    ASSERT_EQ(FT_Set_Char_Size(face, 0, 12 * 64, 96, 96), 0);
    EXPECT_EQ(font->GetHeight(), Ceil64(face->size->metrics.height));
    FT_Pos ascender = face->size->metrics.ascender;
    // 0xE9 lies past the last code the font was added with, 127, and must still be found with its
    // own metrics.
    for (uint16_t c : {uint16_t{'A'}, uint16_t{'g'}, uint16_t{'W'}, uint16_t{'q'}, uint16_t{'.'}, uint16_t{' '}, uint16_t{0xE9}}) {
        ASSERT_EQ(FT_Load_Char(face, c, FT_LOAD_DEFAULT), 0);
        // The reference points into the face's single glyph slot, which the next FT_Load_Char
        // overwrites, so it holds for this pass only.
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        const FontGlyphRecord* g = font->FindGlyph(c);
        ASSERT_NE(g, nullptr) << c;
        EXPECT_EQ(g->shift, Ceil64(m.horiAdvance)) << c;
        if (c == ' ') continue;  // either space record; both draw nothing
        EXPECT_EQ(g->width, Ceil64(m.width)) << c;
        // A record's height runs from the top of the line to the bottom of the glyph: the gap
        // above it (ascender - horiBearingY) plus its own height. The sum is rounded once, at the
        // end; rounding the parts could come out a pixel taller.
        EXPECT_EQ(g->height, Ceil64(ascender + m.height - m.horiBearingY)) << c;
        EXPECT_EQ(g->offset, Ceil64(m.horiBearingX)) << c;
    }
    EXPECT_EQ(font->GetName(), std::string(kFace));
    EXPECT_EQ(font->GetFirst(), 32);
    EXPECT_EQ(font->GetLast(), 127);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(FreeTypeFontTest, AKdatFontHasTheShiftsOffsetsAndHeightsOfFontAdd) {
    const std::string dir = box.root + "/game";
    TempSandbox::WriteFile(dir + "/game.json", R"({"fonts": [{"name": "fTest", "file": ")" + std::string(kFace) +
                                                   R"(", "package": "fonts-liberation2", "size": 12}]})");
    ASSERT_TRUE(LoadGame(dir)) << GameData_LastError();
    CFontKS* built = Font_Get(0);
    // The game's font already has slot 0, so this one gets a later index and both can be compared
    // side by side.
    CFontKS* added = Add(12);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->glyph_count, 96);
    EXPECT_EQ(built->GetHeight() > 0, true);
    for (uint16_t c = 32; c < 127; ++c) {
        const FontGlyphRecord* b = built->FindGlyph(c);
        const FontGlyphRecord* a = added->FindGlyph(c);
        ASSERT_NE(a, nullptr) << c;
        EXPECT_EQ(b->shift, a->shift) << c;
        if (c == ' ') continue;
        EXPECT_EQ(b->offset, a->offset) << c;
        EXPECT_EQ(b->height, a->height) << c;
        EXPECT_EQ(b->width, a->width) << c;
    }
}

TEST(GlyphCacheLayout, CountsCellsWithTheirSpacing) {
    // The counts fit 2 pixels of spacing per cell: 1024 / 22 gives 46 columns and 1024 / 26 gives
    // 39 rows. Without spacing it would be 51 x 42 = 2142.
    EXPECT_EQ(GlyphCache_CellCount(1024, 1024, 20, 24), 1794);  // 46 x 39
    EXPECT_EQ(GlyphCache_CellCount(3, 1024, 20, 24), 0);
    // A page smaller than two cells grows to hold two.
    EXPECT_GE(GlyphCache_CellCount(GlyphCache_PageSide(1, 30, 12), GlyphCache_PageSide(1, 30, 12), 30, 12), 2);
    EXPECT_EQ(GlyphCache_PageSide(1024, 30, 12), 1024);
}

TEST_F(FreeTypeFontTest, MeasuringRendersGlyphsAndCellsLieOnThePage) {
    CFontKS* font = Add(12);
    ASSERT_GT(font->cache.cellCount, 100);
    // The cell laid out last is the oldest: it is filled first.
    GlyphCacheCell* last = font->cache.oldest;
    // The lookup itself renders the glyph: it takes the oldest cell and moves it to the newest
    // end, so the pointer saved above must now be the newest.
    const FontGlyphRecord* a = font->FindGlyph('a');
    EXPECT_EQ(font->cache.newest, last);
    EXPECT_EQ(last->glyph, a);
    EXPECT_EQ(a->x, last->x);
    EXPECT_EQ(a->y, last->y);
    EXPECT_GT(last->y, 2);

    // Reads the records directly, because FindGlyph would render the glyph and hide whether it had
    // been rendered before. An x of -1 marks one with no cell yet.
    auto record = [&](uint16_t code) {
        for (int i = 0; i < font->glyph_count; ++i)
            if (font->glyphs[i]->code == code) return font->glyphs[i];
        return static_cast<FontGlyphRecord*>(nullptr);
    };
    ASSERT_NE(record('b'), nullptr);
    EXPECT_EQ(record('b')->x, -1);
    Text_SetFont(Font_Find("__newfont0"));
    EXPECT_GT(Text_Width("bc", -1, -1), 0);  // measuring alone renders
    EXPECT_GE(record('b')->x, 0);
    EXPECT_GE(record('c')->x, 0);
    for (GlyphCacheCell* c = font->cache.newest; c; c = c->next) {
        EXPECT_LE(c->x + font->cache.cellWidth, font->cache.pageWidth);
        EXPECT_LE(c->y + font->cache.cellHeight, font->cache.pageHeight);
    }
}

TEST_F(FreeTypeFontTest, AFrameWithMoreGlyphsThanCellsFlushesBeforeEachReuse) {
    // Must be set before Add, as the cache is laid out when the font is made.
    FontTexturePageSize = 1;  // grows to the smallest page with room for two cells
    CFontKS* font = Add(12);
    const int cells = font->cache.cellCount;
    ASSERT_GE(cells, 2);
    // At most 59 cells means at most 62 characters, from 'A' (65) to 65 + 61 = 126, so the text
    // stays inside the font's range of 32 to 127.
    ASSERT_LT(cells, 60);
    std::string text;
    for (int i = 0; i < cells + 3; ++i) text += static_cast<char>('A' + i);  // distinct letters
    Text_SetFont(0);
    Text_Draw(0, 0, text.c_str(), -1, -1);
    auto draws = CaptureDraws(dev);
    // The first run holds the glyphs that filled the page; each later glyph
    // reused a cell drawn from this frame, so the batch was drawn first.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(Quads(draws[0]).size(), static_cast<size_t>(cells));
    for (int k = 1; k <= 3; ++k) {
        auto reused = Quads(draws[k]);
        ASSERT_EQ(reused.size(), 1u);
        // The cells are reused in the order they were filled, so the first extra glyph has the
        // texture corner of the first quad, the second that of the second, and so on.
        auto first = Quads(draws[0])[k - 1];  // oldest filled first
        EXPECT_FLOAT_EQ(reused[0].u0, first.u0) << k;
        EXPECT_FLOAT_EQ(reused[0].v0, first.v0) << k;
    }
    // The letter thrown out is rendered again into the then-oldest cell.
    const FontGlyphRecord* again = font->FindGlyph('A');
    EXPECT_EQ(font->cache.newest->glyph, again);
    EXPECT_EQ(again->x, font->cache.newest->x);

    // In a later frame, reuse needs no flush.
    ++FrameCounter;
    dev->ClearLog();
    // Skipping three letters leaves exactly as many as there are cells. Each cell is taken at most
    // once in this frame, so this text alone forces no flush.
    Text_Draw(0, 0, text.c_str() + 3, -1, -1);
    std::string later;
    for (int i = 0; i < 3; ++i) later += static_cast<char>('a' + i);
    Text_Draw(0, 20, later.c_str(), -1, -1);
    EXPECT_EQ(CaptureDraws(dev).size(), 1u + 3u);  // only the same-frame reuses of the lower-case letters
}

TEST_F(FreeTypeFontTest, WithoutAntialiasGlyphsAreFullyOpaqueOrClear) {
    // Collects the distinct alpha values, the top byte of each pixel, over the whole cache page.
    auto alphas = [](const CFontKS* font) {
        std::set<uint32_t> seen;
        const GlyphCache& c = font->cache;
        for (int y = 0; y < c.pageHeight; ++y)
            for (int x = 0; x < c.pageWidth; ++x) seen.insert(c.page->systemPixels[y * c.pageWidth + x] >> 24);
        return seen;
    };
    // The flag is read when a font is added, so it is set before each Add; the first font keeps
    // its mode after the flag changes.
    Font_SetAddAntialias(false);
    CFontKS* mono = Add(12);
    EXPECT_EQ(mono->antialias, 0);
    Font_SetAddAntialias(true);
    CFontKS* grey = Add(12);
    EXPECT_EQ(grey->antialias, 3);
    uint16_t text[] = {'@', 'g', 'W', 'a', 'e', 0};
    // Measuring is enough to render the glyphs into the page, so no drawing is needed before the
    // pixels are read.
    mono->TextWidth(text);
    grey->TextWidth(text);
    EXPECT_EQ(alphas(mono), (std::set<uint32_t>{0, 255}));
    EXPECT_GT(alphas(grey).size(), 2u);
    // Every pixel stays white.
    EXPECT_EQ(mono->cache.page->systemPixels[0] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(FreeTypeFontTest, AMissingFileSaysSoAndMeasuresNothing) {
    ConsoleCapture console;
    int index = Font_Add("missing.ttf", 12, false, false, 32, 127);
    EXPECT_TRUE(console.Contains("FreeType :: unable to find font file missing.ttf\n"));
    // A font whose file is missing still takes a slot, so its index can be selected and used, with
    // zero width and no draws.
    ASSERT_TRUE(Font_Exists(index));
    Text_SetFont(index);
    EXPECT_EQ(Text_Width("Hello", -1, -1), 0);
    Text_Draw(0, 0, "Hello", -1, -1);
    EXPECT_TRUE(CaptureDraws(dev).empty());
    // A file that is not a face.
    TempSandbox::WriteFile(box.save + "bad.ttf", "not a font");
    Font_Add("bad.ttf", 12, false, false, 32, 127);
    EXPECT_TRUE(console.Contains(":: Unable to open font file bad.ttf\n"));
}

}  // namespace
