// The string utilities as tables of texts in and out; word wrap measured
// in the fixed-width fButton.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameRun.h"
#include "presentation/StringUtilities.h"

namespace {

using gametest::Builtin;
using gametest::InGame;
using namespace ksl;

std::string TextOf(const Value& v) { return v.Text(); }

// An index past the end gives the last field (7 gives "c"), and a fraction is cut off (1.9 reads
// field 1). An empty separator does not split, so the whole text comes back whatever the index.
TEST(StringUtilities, Extract) {
    struct Case {
        const char *text, *separator;
        double index;
        const char* field;
    } cases[] = {
        {"a,b,c", ",", 0, "a"}, {"a,b,c", ",", 1, "b"},  {"a,b,c", ",", 2, "c"}, {"a,b,c", ",", 7, "c"},
        {"a,b,c", ",", 1.9, "b"}, {"abc", ",", 0, "abc"}, {"a,b", "", 1, "a,b"},  {"", ",", 0, ""},
        {"one::two::three", "::", 1, "two"},
    };
    InGame("", [&](CInstance* self) {
        for (const Case& c : cases) {
            EXPECT_EQ(TextOf(string_extract(self, self, c.text, c.separator, c.index)), c.field)
                << c.text << " " << c.separator << " " << c.index;
        }
    });
}

TEST(StringUtilities, WidthWrapInTheCurrentFont) {
    InGame("", [](CInstance* self) {
        Builtin("draw_set_font", fnt::fButton);
        double w = Builtin("string_width", "a").Real();
        ASSERT_GT(w, 0);
        // Six characters including a space: the widths below are multiples of w, which holds only
        // if a space is as wide as a letter.
        ASSERT_EQ(Builtin("string_width", "abcd w").Real(), 6 * w) << "fButton is a fixed-width face";
        // In the table a break goes after the space, which stays on the old line: at 8 * w "aaa
        // bbb " fills the line and "ccc" moves down. The space may even stick out: at 1 * w "a "
        // is two wide and is kept whole.
        struct Case {
            const char* text;
            double width;
            Value lineBreak;
            // Whether a word wider than the line may be cut. At 3 * w "abcdef" becomes "abc|def"
            // with it, while without it the word runs over.
            bool split;
            const char* wrapped;
        } cases[] = {
            {"", 3 * w, "|", true, ""},
            {"ab cd", 10 * w, "|", false, "ab cd"},
            {"aaa bbb", 5 * w, 0, false, "aaa #bbb"},  // a number stands for "#"
            {"aaa bbb ccc", 8 * w, "<br>", false, "aaa bbb <br>ccc"},
            {"abcdef gh", 3 * w, "|", false, "abcdef |gh"},  // never cut
            {"abcdef", 3 * w, "|", true, "abc|def"},
            {"ab", 0.5 * w, "|", true, "|a|b"},  // the first character alone is too wide
            {"a b", 1 * w, "|", false, "a |b"},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(TextOf(string_width_wrap(self, self, c.text, c.width, c.lineBreak, c.split)), c.wrapped)
                << c.text << " at " << c.width / w;
        }
    });
}

TEST(StringUtilities, LeftPad) {
    // The pad is repeated and cut to the missing length: "x" to 4 with "ab" lacks three, so "aba"
    // goes in front. A longer text keeps its left part, and an empty pad leaves a short one as it
    // is.
    struct Case {
        const char* text;
        double length;
        const char *pad, *padded;
    } cases[] = {
        {"7", 2, "0", "07"},  {"123", 2, "0", "12"}, {"x", 5, "ab", "ababx"}, {"x", 4, "ab", "abax"},
        {"x", 0, "0", ""},    {"x", -3, "0", ""},    {"abc", 2, "", "ab"},   {"ab", 5, "", "ab"},
        {"", 3, "0", "000"},
    };
    InGame("", [&](CInstance* self) {
        for (const Case& c : cases) {
            EXPECT_EQ(TextOf(string_lpad(self, self, c.text, c.length, c.pad)), c.padded)
                << c.text << " " << c.length << " '" << c.pad << "'";
        }
    });
}

TEST(StringUtilities, Format) {
    InGame("", [](CInstance* self) {
        // Takes the arguments by value, so the raw pointers stay good during the call, and passes
        // their count so that surplus and missing values can both be tried.
        auto format = [&](std::vector<Value> args) {
            std::vector<ScriptValue*> values;
            for (Value& v : args) values.push_back(v.Raw());
            Value result;
            ksl_Script_sfmt(self, self, result.Raw(), static_cast<int>(values.size()), values.data());
            return TextOf(result);
        };
        EXPECT_EQ(format({"% and %", 1, "b", 3}), "1 and b") << "surplus values are dropped";
        EXPECT_EQ(format({"% % %", 1}), "1 % %") << "surplus % stay";
        // The first value turns "%" into "50%", then 2 replaces the new "%", giving "502".
        // Replacement works on the text built so far, not on the original format.
        EXPECT_EQ(format({"%", "50%", 2}), "502") << "a value's own % is the next one replaced";
        EXPECT_EQ(format({"x%"}), "x%");
        // A fraction is written with two decimals, a whole number with none.
        EXPECT_EQ(format({"%/%", 2.5, 60}), "2.50/60");
    });
}

TEST(StringUtilities, ParseIntoAList) {
    // A separator at the end adds no empty part, but one at the start or a doubled one does,
    // unless ignoreEmpty is set. Empty text gives an empty list, not a list with one empty part.
    struct Case {
        const char *text, *token;
        bool ignoreEmpty;
        std::vector<std::string> parts;
    } cases[] = {
        {"a,b,", ",", false, {"a", "b"}},      {",a", ",", false, {"", "a"}},   {",a", ",", true, {"a"}},
        {"a,,b", ",", false, {"a", "", "b"}},  {"a,,b", ",", true, {"a", "b"}}, {"abc", ",", false, {"abc"}},
        {"abc", "", false, {"abc"}},           {"", ",", false, {}},            {"a::b", "::", false, {"a", "b"}},
    };
    InGame("", [&](CInstance* self) {
        for (const Case& c : cases) {
            double list = string_parse(self, self, c.text, c.token, c.ignoreEmpty);
            std::vector<std::string> parts;
            for (double i = 0; i < Builtin("ds_list_size", list).Real(); ++i) {
                parts.push_back(TextOf(Builtin("ds_list_find_value", list, i)));
            }
            EXPECT_EQ(parts, c.parts) << c.text << " '" << c.token << "' " << c.ignoreEmpty;
            // The script hands over a new list each time, and the caller has to destroy it.
            Builtin("ds_list_destroy", list);
        }
    });
}

// A missing character counts -1 and sets every bit from its byte up.
TEST(StringUtilities, FourCharacterTags) {
    struct Case {
        const char* tag;
        int64_t value;
    } cases[] = {{"abcd", 1684234849}, {"abcdef", 1684234849}, {"ab", -40351}, {"", -1}, {"\xc4\x80" "b", -40192}};
    InGame("", [&](CInstance* self) {
        for (const Case& c : cases) {
            Value v = string_uint32(self, self, c.tag);
            // The kind is checked first, since the i64 member is read directly below.
            ASSERT_EQ(v.v.kind, ValueKind::Int64) << c.tag;
            EXPECT_EQ(v.v.i64, c.value) << c.tag;
        }
    });
}

TEST(StringUtilities, ColoursByNameAndHex) {
    // Colours are blue * 65536 + green * 256 + red, so "#FF4040" is 64 * 65536 + 64 * 256 + 255 =
    // 4210943. Three digits are doubled: "#f80" reads as ff8800. Names win over digits: "FAB" is a
    // name here, and "#night" is found despite its "#". Anything else gives -1.
    struct Case {
        const char* text;
        double colour;
    } cases[] = {
        {"white", 16579836},   {"BLACK", 4469555},   {"Gray", 10066329},   {"gReY", 10066329},
        {"RED", 6714618},      {"Green", 4517495},   {"bLUE", 16431718},   {"Aqua", 15787844},
        {"YeLLow", 5623039},   {"pinK", 15628287},   {"ORANGE", 5614335},  {"Lime", 4521949},
        {"PURPLE", 16737962},  {"Night", 8934724},   {"FAB", 13369599},
        {"#FF4040", 4210943},  {"#abc", 13417386},   {"#aabbcc", 13417386}, {"#f80", 35071},
        {"#12345", -1},        {"#12", -1},          {"#night", 8934724},  {"#ggg", -1},
        {"#gg0000", -1},       {"#00000g", -1},      {"", -1},             {"#", -1},
        {"(color name or hex, e.g. \"red\" or \"#FF4040\")", -1},
    };
    InGame("", [&](CInstance* self) {
        for (const Case& c : cases) EXPECT_EQ(color_find(self, self, c.text).Real(), c.colour) << c.text;
    });
}

// Hue runs to 360 and the other two to 100, with red in the lowest byte of the result. Hue 360
// equals 0, saturation 0 gives white at full value whatever the hue, and value 0 gives black.
TEST(StringUtilities, PhotoshopHsv) {
    InGame("", [](CInstance* self) {
        EXPECT_EQ(photoshopHSV(self, self, 0, 100, 100), 255);
        EXPECT_EQ(photoshopHSV(self, self, 120, 100, 100), 65280);
        EXPECT_EQ(photoshopHSV(self, self, 360, 100, 100), photoshopHSV(self, self, 0, 100, 100));
        EXPECT_EQ(photoshopHSV(self, self, 200, 0, 100), 16777215);
        EXPECT_EQ(photoshopHSV(self, self, 200, 50, 0), 0);
    });
}

}  // namespace
