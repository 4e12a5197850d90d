// The text built-ins on the null device with the text game's font: each
// draws exactly what the text drawing draws for the value's text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Font/FontFixture.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "support/BuildPaths.h"

namespace {

const std::string kTextGame = FixturesDir() + "/games/text";

// Fixture for comparing two ways of drawing the same text: DrawnBy captures the vertices of each,
// and Same compares the captures.
class TextBuiltins : public FontTest {
protected:
    void SetUp() override {
        FontTest::SetUp();
        GraphicsBuiltins_EnsureRegistered();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on font
        // 0.
        ASSERT_TRUE(LoadGame(kTextGame)) << GameData_LastError();
        ASSERT_TRUE(Font_Exists(0));
        Text_SetFont(0);
        // Vertices batched so far are sent out before the log is cleared; otherwise they would
        // count as draws of the test.
        Batch_Flush();
        dev->ClearLog();
    }
    static Val Call(const char* name, std::initializer_list<Val> args = {}) { return CallAs(nullptr, name, args); }

    // The vertices a call draws.
    std::vector<CapturedDraw> DrawnBy(const std::function<void()>& draw) {
        // The flush has to come before the clear: vertices left over from earlier drawing would
        // otherwise reach the device during the capture.
        Batch_Flush();
        dev->ClearLog();
        draw();
        return CaptureDraws(dev);
    }
    static bool Same(const std::vector<CapturedDraw>& a, const std::vector<CapturedDraw>& b) {
        // Two empty captures do not count as the same, so a built-in that draws nothing cannot
        // pass against a direct call that draws nothing either.
        if (a.size() != b.size() || VertexCount(a) == 0) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].vertices.size() != b[i].vertices.size()) return false;
            for (size_t k = 0; k < a[i].vertices.size(); ++k) {
                const CapturedVertex &p = a[i].vertices[k], &q = b[i].vertices[k];
                // The comparison is exact, without a tolerance, because both sides are expected to
                // run the same arithmetic on the same arguments.
                if (p.x != q.x || p.y != q.y || p.u != q.u || p.v != q.v || p.colour != q.colour) return false;
            }
        }
        return true;
    }
};

TEST_F(TextBuiltins, FontAndAlignment) {
    // Font 9 is not in the game. The call does not keep font 0 from SetUp but leaves no font
    // selected, shown as -1.
    Call("draw_set_font", {9});
    EXPECT_EQ(Text_GetFont(), -1);
    Call("draw_set_font", {0});
    EXPECT_EQ(Text_GetFont(), 0);
    // Each pair is the value passed and the alignment expected. The order matters: 7 comes after
    // 2, so reading 0 proves that an unknown value resets the alignment and does not just leave
    // the old one.
    const int cases[][2] = {{1, 1}, {2, 2}, {7, 0}, {-1, 0}};
    for (auto& c : cases) {
        Call("draw_set_halign", {c[0]});
        Call("draw_set_valign", {c[0]});
        EXPECT_EQ(Text_GetHAlign(), c[1]) << c[0];
        EXPECT_EQ(Text_GetVAlign(), c[1]) << c[0];
    }
    Draw_SetHAlign(1);
    EXPECT_EQ(Text_GetHAlign(), 1);
    Draw_SetFont(-1);
    EXPECT_EQ(Text_GetFont(), -1);
}

TEST_F(TextBuiltins, MeasuresAreTheTextDrawings) {
    // string_width has no arguments for separation and wrap width, so it must match the drawing
    // code with -1, its default, for both.
    EXPECT_EQ(Call("string_width", {"Hi 42!"}).Real(), Text_Width("Hi 42!", -1, -1));
    EXPECT_GT(Call("string_width", {"Hi 42!"}).Real(), 0);
    EXPECT_EQ(Call("string_height", {""}).Real(), 0);
    int m = Text_Height("M", -1, -1);
    EXPECT_EQ(Call("string_height", {"one line"}).Real(), m);
    // Two steps of the separation 20 lead down to the third line, which adds its own height: m +
    // 40.
    EXPECT_EQ(Call("string_height_ext", {"a\nb\nc", 20, -1}).Real(), m + 40);
    EXPECT_EQ(Call("string_width_ext", {"aa aa aa", -1, 1}).Real(), Text_Width("aa aa aa", -1, 1));
}

// Numbers are drawn as scripts print them.
TEST_F(TextBuiltins, DrawnValuesAreTheirText) {
    EXPECT_TRUE(Same(DrawnBy([] { Call("draw_text", {10, 20, 5}); }),
                     DrawnBy([] { Text_Draw(10, 20, "5", -1, -1); })));
    EXPECT_TRUE(Same(DrawnBy([] { Call("draw_text", {10, 20, 2.5}); }),
                     DrawnBy([] { Text_Draw(10, 20, "2.50", -1, -1); })));
    // Shows that the check above can fail: "2.50" and "2.5" differ by one character, and Same must
    // notice it.
    EXPECT_FALSE(Same(DrawnBy([] { Call("draw_text", {10, 20, 2.5}); }),
                      DrawnBy([] { Text_Draw(10, 20, "2.5", -1, -1); })));
}

TEST_F(TextBuiltins, EveryFormPassesItsArguments) {
    struct Pair {
        const char* name;
        std::function<void()> builtin, direct;
    };
    // Forms without "ext" in the name must pass -1 for separation and width. Neighbouring
    // arguments differ, such as 5 and 6 for the position, 30 and 12, or the corner colours 1 to 4,
    // so that a swap changes the vertices.
    const Pair pairs[] = {
        {"ext", [] { Call("draw_text_ext", {5, 6, "ab cd", 30, 12}); },
         [] { Text_Draw(5, 6, "ab cd", 30, 12); }},
        {"transformed", [] { Call("draw_text_transformed", {5, 6, "ab", 2, 3, 30}); },
         [] { Text_DrawTransformed(5, 6, "ab", -1, -1, 2, 3, 30); }},
        {"ext_transformed", [] { Call("draw_text_ext_transformed", {5, 6, "ab cd", 30, 12, 2, 3, 30}); },
         [] { Text_DrawTransformed(5, 6, "ab cd", 30, 12, 2, 3, 30); }},
        {"colour", [] { Call("draw_text_color", {5, 6, "ab", 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 0.5}); },
         [] { Text_DrawColour(5, 6, "ab", -1, -1, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 0.5f); }},
        {"ext_colour", [] { Call("draw_text_ext_colour", {5, 6, "ab cd", 30, 12, 1, 2, 3, 4, 1}); },
         [] { Text_DrawColour(5, 6, "ab cd", 30, 12, 1, 2, 3, 4, 1); }},
        {"transformed_colour",
         [] { Call("draw_text_transformed_colour", {5, 6, "ab", 2, 1, 45, 1, 2, 3, 4, 1}); },
         [] { Text_DrawTransformedColour(5, 6, "ab", -1, -1, 2, 1, 45, 1, 2, 3, 4, 1); }},
        {"ext_transformed_colour",
         [] { Call("draw_text_ext_transformed_color", {5, 6, "ab cd", 30, 12, 2, 1, 45, 1, 2, 3, 4, 1}); },
         [] { Text_DrawTransformedColour(5, 6, "ab cd", 30, 12, 2, 1, 45, 1, 2, 3, 4, 1); }},
    };
    for (const Pair& p : pairs) EXPECT_TRUE(Same(DrawnBy(p.builtin), DrawnBy(p.direct))) << p.name;
}

TEST_F(TextBuiltins, FontTextures) {
    Val texture = Call("font_get_texture", {0});
    EXPECT_EQ(texture.Kind(), ValueKind::Pointer);
    std::vector<double> uv = Reals(Call("font_get_uvs", {0}));
    ASSERT_EQ(uv.size(), 4u);
    std::vector<double> all = Reals(Call("texture_get_uvs", {texture}));
    // texture_get_uvs answers more values than the four edges, so only its first four are
    // compared.
    EXPECT_EQ(uv, std::vector<double>(all.begin(), all.begin() + 4));
    // The edges are fractions of the texture page, not pixels.
    for (double u : uv) {
        EXPECT_GE(u, 0);
        EXPECT_LE(u, 1);
    }
}

}  // namespace
