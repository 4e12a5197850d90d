// The parser of input expressions and the input names: exact messages and
// marks, precedence and grouping (checked through a printer of the test's
// own that writes text the parser reads back), the limits on length and
// nesting, and the long spellings of device names.
#include <gtest/gtest.h>

#include <string>

#include "game/GameRun.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/expressions/ExpressionParser.h"
#include "zq/expressions/ExpressionTree.h"
#include "zq/expressions/FunctionTable.h"
#include "zq/inputs/KeyNames.h"

namespace {

using namespace ksl;

std::string Error() { return Global(kslVar_g_zq_input_parse_error_text).Text(); }

Value Parse(CInstance* self, const std::string& text) { return zq_input_parse_text(self, self, text.c_str()); }

// A tree as text the parser reads back: every operator in parentheses.
std::string Source(const Value& leaf) {
    auto slot = [&](int i) { return zq_field(leaf, i); };
    auto num = [](const Value& v) {
        std::string s = std::to_string(v.Real());
        return s;
    };
    const char* binops[] = {"*", "?", "%"};
    switch (Int(slot(0).Real())) {
        case kInConst: return num(slot(1));
        case kInCurrent: return "current";
        case kInKey: return "key" + std::to_string(slot(1).Int());
        case kInTernary: return "if(" + Source(slot(1)) + ", " + Source(slot(2)) + ", " + Source(slot(3)) + ")";
        case kInUnop: return std::string(slot(1).Int() == 0 ? "-" : "!") + "(" + Source(slot(2)) + ")";
        case kInBinop: {
            int op = slot(1).Int();
            std::string token = op < 16 ? binops[op] : op == 16 ? "+" : op == 17 ? "-" : op == 32 ? "<" : op == 33 ? "<="
                                : op == 34 ? ">" : op == 35 ? ">=" : op == 48 ? "==" : op == 49 ? "<>" : op == 64 ? "&&" : "||";
            return "(" + Source(slot(2)) + " " + token + " " + Source(slot(3)) + ")";
        }
        default: return "unprintable";
    }
}

Value K(double code) { return zq_input_leaf_InKey(code); }
Value C(double v) { return zq_input_leaf_InConst(v); }
Value B(int op, const Value& a, const Value& b) { return zq_input_leaf_InBinop(op, a, b); }
Value U(int op, const Value& a) { return zq_input_leaf_InUnop(op, a); }

// Shapes: precedence, grouping from the left, prefix operators, the
// spellings of each operator, numbers, "if" and the dropped final
// operator; each tree prints to text that parses back to itself.
TEST(ZqParser, PrecedenceGroupingAndSpellings) {
    gametest::InGame("", [](CInstance* self) {
        const Value x = K(88), y = K(89), z = K(90);
        struct Case {
            const char* text;
            Value tree;
        } const cases[] = {
            {"2*3+4", B(16, B(0, C(2), C(3)), C(4))},
            {"2+3*4", B(16, C(2), B(0, C(3), C(4)))},
            {"x-y-z", B(17, B(17, x, y), z)},
            {"x - (y - z)", B(17, x, B(17, y, z))},
            {"-x*y", B(0, U(0, x), y)},
            {"- -x", U(0, U(0, x))},
            {"!x", U(1, x)},
            {"~x", U(1, x)},
            {"+x", x},
            {"-1", U(0, C(1))},
            {"x = y", B(48, x, y)},
            {"x == y", B(48, x, y)},
            {"x <> y", B(49, x, y)},
            {"x <= y", B(33, x, y)},
            {"x<y", B(32, x, y)},
            {"x >= y", B(35, x, y)},
            {"x>y", B(34, x, y)},
            {"x & y | z", B(80, B(64, x, y), z)},
            {"x || y && z", B(80, x, B(64, y, z))},
            {"x % y < z == x", B(48, B(32, B(2, x, y), z), x)},
            {"x +", x},
            {".5", C(0.5)},
            {"5.", C(5)},
            {"'5'", K(53)},
            {"\"x\"", x},
            {"if(x, y)", zq_input_leaf_InTernary(x, y, C(0))},
            {"IF(x,y,z)", zq_input_leaf_InTernary(x, y, z)},
            {"", C(0)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            Value tree = Parse(self, c.text);
            EXPECT_EQ(Error(), "");
            EXPECT_TRUE(zq_input_leaf_equals(tree, c.tree)) << zq_input_leaf_print(self, self, tree).Text();
            std::string again = Source(tree);
            EXPECT_TRUE(zq_input_leaf_equals(Parse(self, again), tree)) << again;
            EXPECT_EQ(Error(), "") << again;
        }
        // The functions of the tables, with their codes.
        Value mean = Parse(self, "Mean(x, y, 1)");
        EXPECT_EQ(zq_field(mean, 0).Real(), kInFuncX);
        EXPECT_EQ(zq_field(mean, 1).Real(), 2);
        EXPECT_EQ(zq_array_length(zq_field(mean, 2)), 3);
        EXPECT_TRUE(zq_input_leaf_equals(Parse(self, "clamp(x, 0, 1)"), zq_input_leaf_InFunc3(0, x, C(0), C(1))));
        EXPECT_TRUE(zq_input_leaf_equals(Parse(self, "dz (x, .2)"), zq_input_leaf_InFunc2(0, x, C(0.2))));
        EXPECT_TRUE(zq_input_leaf_equals(Parse(self, "sign(x)"), zq_input_leaf_InFunc1(1, x)));
        EXPECT_EQ(zq_array_length(zq_field(Parse(self, "max("), 2)), 0) << "a call cut off by the end";
        EXPECT_EQ(zq_array_length(zq_field(Parse(self, "max(x,"), 2)), 1);
    });
}

// Every message and mark, exactly; the result is undefined exactly when
// the message is not empty.
TEST(ZqParser, MessagesAndMarks) {
    gametest::InGame("", [](CInstance* self) {
        struct Case {
            const char* text;
            const char* message;
        } const cases[] = {
            {"x < = y", "Unexpected \"=\" at #5"},
            {"x != y", "Unexpected `!` at `x @!= y`"},
            {"x/y", "Unexpected `/` at `x@/y`"},
            {"x + ", "Unexpected end of input starting at `x +@ `"},
            {"(x", "Expected a `)` to close `(@x`"},
            {"x)", "Unexpected `)` at `x@)`"},
            {"(x,y)", "Unexpected `,` at `(x@,y)`"},
            {"x y", "Unexpected `y` at `x @y`"},
            {"-", "Unexpected end of input starting at `@-`"},
            {"   ", "Unexpected end of input starting at `@   `"},
            {"1.5.2", "Unexpected `.` at `1.5@.2`"},
            {"2x", "Unexpected `x` at `2@x`"},
            {"mx.x", "Unexpected `.` at `mx@.x`"},
            {"\"abc", "Unclosed string starting at #1"},
            {"if(x)", "`if` takes 2 or 3 arguments."},
            {"Foo(x)", "`foo` is not a known function."},
            {"Foo(bar_baz)", "\"bar_baz\" is not a known input."},
            {"space (x)", "`space` is not a known function."},
            {"abs(x, y)", "`abs` expects 1 argument."},
            {"dz(x)", "`dz` expects 2 arguments."},
            {"lerp(x, y)", "`lerp` expects 3 arguments."},
            {"f()", "Unexpected \")\" at #3"},
            {"f(x", "Expected a `)` to close `f(@x`"},
            {"Foo_Bar", "\"Foo_Bar\" is not a known input."},
            {"joy_a", "\"joy_a\" is not a known input."},
            {"x + (y * ?)", "Unexpected \"?\" at #10"},
            {"(x + (y", "Expected a `)` to close `(x + (@y`"},
            {"é + x", "Unexpected \"é\" at #1"},
            {"x é", "Unexpected `é` at `x @é`"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_TRUE(Parse(self, c.text).IsUndefined());
            EXPECT_EQ(Error(), c.message);
        }
        // The cursor operations over the globals.
        Parse(self, "a)b");
        EXPECT_STREQ(zq_input_parse_mark(1).Text(), "`a@)b`");
        EXPECT_STREQ(zq_input_parse_mark(3).Text(), "`a)b@`");
    });
}

// Long texts and deep nesting fail with a message, never overflow.
TEST(ZqParser, LimitsOfLengthAndNesting) {
    gametest::InGame("", [](CInstance* self) {
        std::string deep(100000, '(');
        EXPECT_TRUE(Parse(self, deep).IsUndefined());
        EXPECT_EQ(Error(), "Expression too long at #4097");
        std::string nest = std::string(64, '(') + "x" + std::string(64, ')');
        EXPECT_FALSE(Parse(self, nest).IsUndefined()) << Error();
        EXPECT_TRUE(Parse(self, "(" + nest + ")").IsUndefined());
        EXPECT_EQ(Error(), "Too much nesting at #65");
        std::string calls;
        for (int i = 0; i < 65; ++i) calls += "abs(";
        EXPECT_TRUE(Parse(self, calls + "x" + std::string(65, ')')).IsUndefined());
        EXPECT_EQ(Error(), "Too much nesting at #260");
        // The tree's depth as evaluation counts it: every operator of a
        // row (folded from the left), every prefix and every call is a
        // level; 40 are allowed, the operator, prefix or call past them is
        // named.
        auto row = [](int operators) {
            std::string text = "x";
            for (int i = 0; i < operators; ++i) text += "+x";
            return text;
        };
        auto repeat = [](const std::string& part, int n) {
            std::string text;
            for (int i = 0; i < n; ++i) text += part;
            return text;
        };
        struct Depth {
            std::string text;
            const char* error;
        } const depths[] = {
            {row(40), ""},
            {row(41), "Too much nesting at #82"},
            {row(1000), "Too much nesting at #82"},
            {repeat("-", 40) + "x", ""},
            {repeat("-", 41) + "x", "Too much nesting at #1"},
            {repeat("abs(", 40) + "x" + repeat(")", 40), ""},
            {repeat("abs(", 41) + "x" + repeat(")", 41), "Too much nesting at #4"},
            {repeat("abs(", 38) + "-gpl" + repeat(")", 38), ""},   // "gpl" is a level itself
            {repeat("abs(", 38) + "--gpl" + repeat(")", 38), "Too much nesting at #4"},
            {repeat("(", 60) + row(40) + repeat(")", 60), ""},
        };
        for (const Depth& d : depths) {
            SCOPED_TRACE(d.text.substr(0, 24));
            Value tree = Parse(self, d.text);
            EXPECT_EQ(Error(), d.error);
            EXPECT_EQ(tree.IsUndefined(), d.error[0] != 0);
            if (!tree.IsUndefined()) {
                EXPECT_EQ(zq_leaf_height(tree.Raw(), kZqLeafMaxDepth), kZqLeafMaxDepth);
            }
        }
        EXPECT_EQ(Parse(self, std::string(4096, ' ')).IsUndefined(), true);
        EXPECT_EQ(Error().rfind("Unexpected end of input", 0), 0u) << "4096 bytes are allowed";
    });
}

// Names: case-blind, the long spellings rewritten, pads and buttons
// counted from 0 ("g0b0"), except in the binding texts' "joy" names, which
// count them from 1 ("Joy1b1"); a game-defined name over a device name.
TEST(ZqInputNames, SpellingsResolveToTheSharedLeaves) {
    gametest::InGame("", [](CInstance* self) {
        struct Case {
            const char* text;
            Value leaf;
        } const cases[] = {
            {"Space", K(32)},
            {"SPACE", K(32)},
            {"page_up", K(33)},
            {"Mouse_Button_Left", zq_input_leaf_InMouseButton(0)},
            {"mouse_b1", zq_input_leaf_InMouseButton(0)},
            {"mouse_axis_x", zq_input_leaf_InMouseAxis(0)},
            {"mouse_pos_x", zq_input_leaf_InMouseAxis(0)},
            {"mouse_wheel_up", zq_input_leaf_InMouseButton(3)},
            {"mouse_ax", K(77)},
            {"max", zq_input_leaf_InMouseAxis(3)},
            {"gamepad_button_a", zq_input_leaf_InJoyButton(-1, 0)},
            {"gamepad1_button_a", zq_input_leaf_InJoyButton(1, 0)},
            {"gamepad2_trigger_left", zq_input_leaf_InJoyButton(2, 7)},
            {"gamepad_shoulder_r", zq_input_leaf_InJoyButton(-1, 4)},
            {"gp_dpad_up", U(0, zq_input_leaf_InJoyAxis(-1, 5))},
            {"gamepad_axis_dpad_x", zq_input_leaf_InJoyAxis(-1, 4)},
            {"gamepad1_axis_right_y", zq_input_leaf_InJoyAxis(1, 3)},
            {"gb0", zq_input_leaf_InJoyButton(-1, 0)},
            {"gb9", zq_input_leaf_InJoyButton(-1, 9)},
            {"g0b0", zq_input_leaf_InJoyButton(0, 0)},
            {"g0ba", zq_input_leaf_InJoyButton(0, 0)},
            {"g11tleft", zq_input_leaf_InJoyButton(11, 7)},
            {"g1bcross", zq_input_leaf_InJoyButton(1, 0)},
            {"gf0", zq_input_leaf_InJoyButton(-1, 0)},
            {"g5face3", zq_input_leaf_InJoyButton(5, 3)},
            {"gsright", zq_input_leaf_InJoyButton(-1, 4)},
            {"gtleft", zq_input_leaf_InJoyButton(-1, 7)},
            {"Joy1Button1", zq_input_leaf_InJoyButton(0, 0)},
            {"Joy1b1", zq_input_leaf_InJoyButton(0, 0)},
            {"Joy2b10", zq_input_leaf_InJoyButton(1, 9)},
            {"Joy12start", zq_input_leaf_InJoyButton(11, 9)},
            {"joy_b2", zq_input_leaf_InJoyButton(-1, 1)},
            {"Joy3AxLX", zq_input_leaf_InJoyAxis(2, 0)},
            {"Joy3DpY", zq_input_leaf_InJoyAxis(2, 5)},
            {"gselect", zq_input_leaf_InJoyButton(-1, 8)},
            {"gx", B(80, zq_input_leaf_InJoyAxis(-1, 4), zq_input_leaf_InJoyAxis(-1, 0))},
            {"Val", zq_input_leaf_InCurrent_new()},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            Value tree = Parse(self, c.text);
            EXPECT_EQ(Error(), "");
            EXPECT_TRUE(zq_input_leaf_equals(tree, c.leaf)) << zq_input_leaf_print(self, self, tree).Text();
        }
        // Not names: button digits past 9, pads past 11, axes by index, the
        // side before the kind, a kind alone, and the "joy" numbers 0 and 13.
        for (const char* text : {"gb10", "g12b0", "g12tleft", "ga0", "grights", "gleftt", "ga", "g01b0", "Joy0b1",
                                 "Joy1b0", "Joy13b1", "Joy1b11"}) {
            EXPECT_TRUE(Parse(self, text).IsUndefined()) << text;
            EXPECT_EQ(Error(), std::string("\"") + text + "\" is not a known input.");
        }
        // One leaf per input, shared by its names; pad -1 and pad 0 differ.
        Value a = Parse(self, "gba"), b = Parse(self, "gcross");
        EXPECT_EQ(a.v.arr, b.v.arr);
        EXPECT_NE(Parse(self, "gb0").v.arr, Parse(self, "g0b0").v.arr);
        EXPECT_EQ(Parse(self, "g0b0").v.arr, Parse(self, "Joy1b1").v.arr);
        EXPECT_EQ(Parse(self, "current").v.arr, Global(kslVar_g_zq_input_leaf_InCurrent).v.arr);
        // A game-defined name in any case, quoted or not; it hides a device
        // name in later parses.
        zq_input_define(self, self, "My_Input", 5, "data");
        for (const char* text : {"my_input", "MY_INPUT", "'My_Input'"}) {
            EXPECT_TRUE(zq_input_leaf_equals(Parse(self, text), zq_input_leaf_InFunc(5, "data"))) << text;
        }
        Value before = Parse(self, "space");
        zq_input_define(self, self, "Space", 6, Value());
        EXPECT_TRUE(zq_input_leaf_equals(Parse(self, "space"), zq_input_leaf_InFunc(6, Value())));
        EXPECT_TRUE(zq_input_leaf_equals(before, K(32))) << "trees parsed before keep their leaf";
    });
}

// The name map holds every key alias, 28 mouse names and 86 names for
// each of the 13 pad prefixes.
TEST(ZqInputNames, TheMapHoldsEveryName) {
    gametest::InGame("", [](CInstance*) {
        double map = GlobalReal(kslVar_g_zq_input_parse_inputMap);
        double aliases = gametest::Builtin("ds_map_size", Global(kslVar_g_zq_input_key_codes)).Real();
        EXPECT_EQ(aliases, 479);
        // The game defines its eight "id_" names too.
        EXPECT_EQ(gametest::Builtin("ds_map_size", map).Real(), 3 + aliases + 28 + 86 * 13 + 8);
    });
}

}  // namespace
