// Laying texts out in lines, measuring and aligning them, and the
// transformed and gradient draws. The built-in font measures (no font is
// set); the FONT fixture's font draws where vertices are checked.
#include <cmath>
#include <string>
#include <vector>

#include "Graphics/Colour.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "engine/Font/FontFixture.h"

namespace {

using TextTest = FontTest;

// The lines of a text, as UTF-8 (CR and LF shown as \r and \n).
std::vector<std::string> Lines(const char* text, int wrap) {
    TextLineList list;
    Text_SplitLines(text, wrap, &list);
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) {
        std::string line;
        for (const uint16_t* u = list.lines[i]; *u; ++u) line += static_cast<char>(*u);
        out.push_back(line);
    }
    return out;
}

int Advance(char c) { return Text_FontInUse()->GlyphAdvance(static_cast<uint16_t>(c)); }
int Width(const std::string& s) {
    int w = 0;
    for (char c : s) w += Advance(c);
    return w;
}

using L = std::vector<std::string>;

TEST_F(TextTest, SplittingFollowsTheLegacyBreaksAndLineEnds) {
    struct Case {
        const char* text;
        int wrap;
        L lines;
    };
    const int word = Width("aaaaa"), space = Advance(' ');
    const Case cases[] = {
        {"a#b", -1, {"a", "b"}},            // "#" is a line break
        {"a\\#b", -1, {"a#b"}},             // "\#" a plain "#"
        {"a\r\nb", -1, {"a", "\nb"}},       // CR LF ends one line; the LF starts the next
        {"a\n\rb", -1, {"a", "\rb"}},
        {"a\n\nb", -1, {"a", "", "b"}},     // two of a kind: an empty line between
        {"a\n", -1, {"a"}},                 // a break at the end: no empty last line
        {"a\r\n", -1, {"a", "\n"}},         // the pair's second unit stays
        {"a\nb", 1000, {"a\nb"}},           // wrapping: only CR breaks
        {"aaaaa   bbbbb", word + 3 * space, {"aaaaa", "  bbbbb"}},
        {"aaaaaaaa", Advance('a') + 1, {"aaaaaaaa"}},  // an overlong word stays whole
        {"abc", 0, {}},                     // no character fits: no line
        {"  abc", 0, {}},
        {"ab cd\ref", 1000, {"ab cd", "ef"}},
        {"ab   ", 1000, {"ab"}},            // trailing spaces dropped
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.wrap), c.lines) << c.text << " wrap " << c.wrap;
    EXPECT_EQ(Lines(nullptr, -1), L{});
}

TEST_F(TextTest, MeasuringTakesTheWidestLineAndTheLineHeight) {
    const int h = Text_FontInUse()->GetHeight();
    EXPECT_EQ(Text_Width("ab#abc", -1, -1), Width("abc"));
    EXPECT_EQ(Text_Height("one line", 50, -1), h);  // whatever the separation
    EXPECT_EQ(Text_Height("a#b#c", 20, -1), h + 40);
    EXPECT_EQ(Text_Height("a#b#c", -1, -1), 3 * h);
    EXPECT_EQ(Text_Height("a\r\n", -1, -1), 2 * h);  // the LF's line counts
    EXPECT_EQ(Text_Width("abc", -1, 0), 0);
    EXPECT_EQ(Text_Height("abc", -1, 0), 0);
    EXPECT_EQ(Text_Width("", -1, -1), 0);
}

TEST_F(TextTest, AlignmentMovesLinesByWholePixelsInThePlainForms) {
    ASSERT_TRUE(LoadFixture("font.hex"));
    Text_SetFont(0);  // "A" and "B" 5 wide, space 3; line height 7
    auto firstQuad = [&]() { return Quads(CaptureDraws(dev).at(0)).at(0); };

    Text_SetVAlign(1);
    Text_Draw(0, 100, "A#A#A", 15, -1);
    EXPECT_FLOAT_EQ(firstQuad().top, 100 - 22);  // 45 / 2 toward zero
    dev->ClearLog();
    Text_SetVAlign(2);
    Text_Draw(0, 100, "A#A#A", 15, -1);
    EXPECT_FLOAT_EQ(firstQuad().top, 100 - 45);
    dev->ClearLog();
    Text_SetVAlign(0);
    Text_SetHAlign(1);
    Text_Draw(100, 0, "A", -1, -1);
    EXPECT_FLOAT_EQ(firstQuad().left, 98);  // 5 / 2 toward zero
    dev->ClearLog();
    Text_SetHAlign(2);
    Text_Draw(100, 0, "AB", -1, -1);
    EXPECT_FLOAT_EQ(firstQuad().left, 90);
    Text_SetHAlign(7);
    EXPECT_EQ(Text_GetHAlign(), 0);
}

TEST_F(TextTest, TransformedLinesRunAlongTheRotatedBaseline) {
    ASSERT_TRUE(LoadFixture("font.hex"));
    Text_SetFont(0);
    Text_SetVAlign(1);
    // Middle alignment moves back by half the lines, in floating point.
    Text_DrawTransformed(0, 100, "A#A#A", 15, -1, 1, 1, 0);
    EXPECT_FLOAT_EQ(Quads(CaptureDraws(dev).at(0)).at(0).top, 100 - 22.5f);
    Text_SetVAlign(0);
    dev->ClearLog();

    // 90 degrees counter-clockwise, scale 2: "AB" runs up the screen.
    Draw_SetColour(0x00FF00);
    Text_DrawTransformed(100, 50, "AB", -1, -1, 2, 2, 90);
    auto v = CaptureDraws(dev).at(0).vertices;
    ASSERT_EQ(v.size(), 12u);
    const float eps = 1e-3f;
    // "A" (4 x 6): top-left at the pen, its top edge running up, its height to the right.
    EXPECT_NEAR(v[0].x, 100, eps);
    EXPECT_NEAR(v[0].y, 50, eps);
    EXPECT_NEAR(v[1].x, 100, eps);  // top-right: 4 x 2 up
    EXPECT_NEAR(v[1].y, 42, eps);
    EXPECT_NEAR(v[2].x, 112, eps);  // bottom-right: 6 x 2 to the right
    EXPECT_NEAR(v[2].y, 42, eps);
    EXPECT_NEAR(v[4].x, 112, eps);  // bottom-left
    EXPECT_NEAR(v[4].y, 50, eps);
    // "B": the pen moved 5 x 2 up; its offset of 1 x 2 further.
    EXPECT_NEAR(v[6].x, 100, eps);
    EXPECT_NEAR(v[6].y, 50 - 10 - 2, eps);
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(v[6].u, 8.0f / 16);
}

TEST_F(TextTest, GradientsBlendAcrossTheLine) {
    ASSERT_TRUE(LoadFixture("font.hex"));
    Text_SetFont(0);
    const uint32_t red = 0x0000FF, blue = 0xFF0000, green = 0x00FF00, white = 0xFFFFFF;
    Text_DrawColour(10, 20, "AB", -1, -1, red, blue, green, white, 1);
    auto v = CaptureDraws(dev).at(0).vertices;
    ASSERT_EQ(v.size(), 12u);
    // The line is 10 wide: "A" spans 0..5 of it, "B" 5..10.
    auto vertexColour = [](uint32_t c) { return Colour_WithAlpha(c, 1); };
    EXPECT_EQ(v[0].colour, vertexColour(Colour_Merge(red, blue, 0)));
    EXPECT_EQ(v[1].colour, vertexColour(Colour_Merge(red, blue, 0.5f)));
    EXPECT_EQ(v[2].colour, vertexColour(Colour_Merge(white, green, 0.5f)));
    EXPECT_EQ(v[4].colour, vertexColour(Colour_Merge(white, green, 0)));
    EXPECT_EQ(v[7].colour, vertexColour(Colour_Merge(red, blue, 1)));
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_FLOAT_EQ(v[6].x, 16);  // pen 15, offset 1
    EXPECT_FLOAT_EQ(v[6].u, 8.0f / 16);

    dev->ClearLog();
    Text_DrawTransformedColour(10, 20, "A", -1, -1, 1, 1, 90, red, blue, green, white, 0.5f);
    auto t = CaptureDraws(dev).at(0).vertices;
    ASSERT_EQ(t.size(), 6u);
    EXPECT_NEAR(t[1].x, 10, 1e-3);  // top-right: 4 up
    EXPECT_NEAR(t[1].y, 16, 1e-3);
    EXPECT_EQ(t[0].colour >> 24, 128u);  // the general draw rounds its alpha
}

}  // namespace
