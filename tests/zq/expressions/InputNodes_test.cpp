// Trees, nodes and their evaluation: equality, containment and the text
// form of trees; the operators, the built-in functions, game-defined
// functions and the mouse; nodes that keep their text, parse only when it
// changes, and report deep nesting once.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameRun.h"
#include "support/ConsoleCapture.h"
#include "support/DialogCapture.h"
#include "support/ScriptSwap.h"
#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/expressions/ExpressionTree.h"
#include "zq/expressions/FunctionTable.h"
#include "zq/expressions/InputNodes.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"

namespace {

using namespace ksl;

// Checks expression trees at three levels: trees built by hand are compared, searched, printed and
// evaluated; texts are parsed and run in one call; nodes keep a text and its tree between runs.
// Inputs such as the mouse position, wheel delta, player list and flow flag are library globals
// read during evaluation, so the tests set them just before running an expression. The parser's
// last text and error message are globals too, and the tests plant marker values there to see
// whether a parse took place.
Value InConst(double v) { return zq_input_leaf_InConst(v); }
Value InKey(double code) { return zq_input_leaf_InKey(code); }

// Runs a tree directly, with neither a text nor a node, which also reaches operator codes that no
// text can produce.
double Eval(CInstance* self, const Value& leaf, double current = 0) {
    return zq_input_node_execLeaf(self, self, leaf, current, -1, 0).Real();
}

TEST(ZqTrees, EqualityContainmentAndText) {
    gametest::InGame("", [](CInstance* self) {
        // Both leaves carry the number 3, so only their kinds tell them apart.
        EXPECT_FALSE(zq_input_leaf_equals(InKey(3), zq_input_leaf_InMouseButton(3)));
        // Constants are compared with a small tolerance, not bit by bit.
        EXPECT_TRUE(zq_input_leaf_equals(InConst(1), InConst(1 + 1e-11)));
        // Both arrays hold the same constant throughout, so the unequal result rests on their
        // lengths alone.
        Value args2 = zq_array_alloc(self, self, 2, InConst(1)), args3 = zq_array_alloc(self, self, 3, InConst(1));
        EXPECT_FALSE(zq_input_leaf_equals(zq_input_leaf_InFuncX(0, args2), zq_input_leaf_InFuncX(0, args3)));
        // Two separate empty arrays still compare equal: contents count, not identity.
        EXPECT_TRUE(zq_input_leaf_equals(zq_input_leaf_InFuncX(2, zq_array_alloc(self, self, 0, Value())),
                                         zq_input_leaf_InFuncX(2, zq_array_alloc(self, self, 0, Value()))));
        EXPECT_TRUE(zq_input_leaf_equals(Global(kslVar_g_zq_input_leaf_InCurrent), zq_input_leaf_InCurrent_new()));
        const Value key = InKey(65);
        // The search starts at the tree itself and goes down through operands and argument arrays.
        // The second value of InFunc is data for the game's script, not a subtree, so a key stored
        // there is not found.
        struct Contains {
            Value tree;
            bool found;
        } const contains[] = {
            {key, true},
            {InConst(0), false},
            {zq_input_leaf_InUnop(0, key), true},
            {zq_input_leaf_InTernary(key, InConst(1), InConst(2)), true},
            {zq_input_leaf_InFunc3(0, InConst(1), InConst(2), key), true},
            {zq_input_leaf_InFunc(3, key), false},
            {zq_input_leaf_InFuncX(0, zq_array_alloc(self, self, 2, key)), true},
        };
        for (const Contains& c : contains) EXPECT_EQ(zq_input_leaf_contains(c.tree, key), c.found);
        EXPECT_TRUE(zq_input_leaf_contains(InConst(0), InConst(0)));
        // The text form does not identify every operator: code 16 prints as "?" while 80 prints as
        // "||". Whole constants print without decimals, others with two. Whether two trees match
        // is therefore a question for zq_input_leaf_equals, not for their printed text.
        struct Printed {
            Value leaf;
            const char* text;
        } const printed[] = {
            {Value(), "null"},
            {InConst(2), "2"},
            {InConst(2.5), "2.50"},
            {zq_input_leaf_InConst(Value()), "null"},
            {zq_input_leaf_InBinop(16, key, InConst(1)), "(Key(65) ? 1)"},
            {zq_input_leaf_InBinop(80, key, InConst(1)), "(Key(65) || 1)"},
            {zq_input_leaf_InUnop(0, key), "-Key(65)"},
            {zq_input_leaf_InUnop(1, zq_input_leaf_InBinop(16, key, key)), "!(Key(65) ? Key(65))"},
            {zq_input_leaf_InJoyButton(-1, 3), "JoyButton(-1, 3)"},
            {zq_input_leaf_InTernary(key, InConst(1), Global(kslVar_g_zq_input_leaf_InCurrent)), "(Key(65) ? 1 : Current)"},
        };
        for (const Printed& p : printed) EXPECT_STREQ(zq_input_leaf_print(self, self, p.leaf).Text(), p.text);
    });
}

// The operators, the unary forms and the built-in functions, through
// parsed texts over constants.
TEST(ZqEvaluation, OperatorsAndFunctions) {
    // Some cases pin down odd arguments. clamp tests its lower bound first, so with the reversed
    // bounds 8 and 2 the value 5 gives 8 and 9 gives 2. approach stops at its target when the step
    // is too large, and a negative step moves away from it: from 1, with target 5 and step -1, to
    // 0. unlerp over an empty range gives 0 instead of dividing by zero.
    gametest::InGame("", [](CInstance* self) {
        // A value counts as true from 0.5 upwards in size, whatever its sign: !0.49 is 1 and !-0.5
        // is 0. The logical operators return one of their operands, not 0 or 1: "0.3 & 1" stops at
        // the false 0.3, while "-0.5 & 0.2" passes its true left side and gives 0.2.
        struct Case {
            const char* text;
            double value;
        } const cases[] = {
            {"7 % 3", 1}, {"-7 % 3", -1}, {"7 % 0", 0}, {"0.3 & 1", 0.3}, {"-0.5 & 0.2", 0.2}, {"0.49 & 1", 0.49},
            {"-0.8 | 0.5", -0.8}, {"0.2 | -0.6", -0.6}, {"0.5 | -0.5", 0.5}, {"1 = 1.00000000001", 1},
            {"1 < 1.00000000001", 0}, {"1 <= 1", 1}, {"2 > 1", 1}, {"1 >= 2", 0}, {"1 <> 2", 1},
            {"!0.49", 1}, {"!-0.5", 0}, {"if(-0.7, 3, 4)", 3}, {"if(0.2, 3)", 0}, {"-(2*3)", -6},
            {"abs(-2.5)", 2.5}, {"sign(0.00000000001)", 0}, {"sign(-3)", -1},
            {"deadzone(0.5, 0.5)", 0.5}, {"dz(0.4, 0.5)", 0}, {"dz(-0.7, 0.5)", -0.7},
            {"clamp(1, 0, 1)", 1}, {"clamp(5, 8, 2)", 8}, {"clamp(9, 8, 2)", 2}, {"lerp(2, 4, 0)", 2},
            {"lerp(2, 4, 1)", 4}, {"unlerp(3, 2, 2)", 0}, {"unlerp(3, 2, 4)", 0.5},
            {"approach(5, 5, 1)", 5}, {"approach(1, 5, 10)", 5}, {"approach(9, 5, 10)", 5},
            {"approach(1, 5, -1)", 0}, {"approach(9, 5, -1)", 10},
            {"min(3)", 3}, {"max(3)", 3}, {"mean(3)", 3}, {"min(3, 1, 2)", 1}, {"max(1, 3, 2)", 3},
            {"avg(1, 2, 6)", 3}, {"near(5)", 5}, {"far(5)", 5}, {"near(0, 9)", 9}, {"far(0, 1)", 1},
            {"near(0, 2, -2)", 2}, {"far(0, 2, -2)", 2}, {"near(0, 3, 1, 2)", 1}, {"far(0, 1, -3, 2)", -3},
            {"max(", 0}, {"Clamp(2, 0, 1)", 1},
        };
        // near and far measure from their first argument and return one of the others, the earlier
        // on a tie: near(0, 2, -2) is 2. Given only the first argument, they return it. A call cut
        // off after its parenthesis has no arguments, so "max(" gives 0.
        for (const Case& c : cases) EXPECT_NEAR(zq_input_exec(self, self, c.text, 0).Real(), c.value, 1e-12) << c.text;
        // Division has no token: built as a tree.
        EXPECT_EQ(Eval(self, zq_input_leaf_InBinop(1, InConst(1), InConst(0))), 0);
        // A divisor this close to zero is treated as zero, so the result is 0 and not a huge
        // number.
        EXPECT_EQ(Eval(self, zq_input_leaf_InBinop(1, InConst(1), InConst(1e-11))), 0);
        EXPECT_EQ(Eval(self, zq_input_leaf_InBinop(1, InConst(1), InConst(4))), 0.25);
        EXPECT_EQ(Eval(self, zq_input_leaf_InBinop(99, InConst(7), InConst(4))), 7) << "an unknown operator gives its left side";
        // An unknown prefix code passes its operand through unchanged.
        EXPECT_EQ(Eval(self, zq_input_leaf_InUnop(5, InConst(7))), 7);
        // The text "0" is not converted to code 0, the dead zone function, which would give 1 for
        // these arguments.
        EXPECT_EQ(zq_input_ast_InFuncDef_call2(Value("0"), 1, 0), 0) << "a code that is no number";
        // The null argument list goes with a count of 0, and the unknown code gives 0.
        EXPECT_EQ(zq_input_ast_InFuncDef_callx(9, nullptr, 0), 0);
        // current and the fallback of an empty text
        EXPECT_EQ(zq_input_exec(self, self, "current * 2", 4).Real(), 8);
        // A marker: an empty text returns the current value without parsing, so the message
        // survives. The parse of "x +" below succeeds and clears it.
        SetGlobal(kslVar_g_zq_input_error, "kept");
        EXPECT_EQ(zq_input_exec(self, self, "", 5).Real(), 5);
        EXPECT_STREQ(Global(kslVar_g_zq_input_error).Text(), "kept");
        EXPECT_EQ(zq_input_exec(self, self, "x +", 5).Real(), 0) << "the key reads 0 on the null device";
        EXPECT_STREQ(Global(kslVar_g_zq_input_error).Text(), "");
        // A text that fails to parse gives 0, not the current value 5 that an empty text gives.
        EXPECT_EQ(zq_input_exec(self, self, "x y", 5).Real(), 0);
        EXPECT_STREQ(Global(kslVar_g_zq_input_error).Text(), "Unexpected `y` at `x @y`");
    });
}

// (current, player, data) reach the game's script; its result is the value.
Value g_seen[3];
// Stands in for a game's input script. The check against argc keeps it from reading past the
// arguments, and entries not passed keep their earlier value. Its result 0.75 is exact in binary,
// so the tests can compare products of it exactly.
ScriptValue* Recorder(CInstance*, CInstance*, ScriptValue* result, int argc, ScriptValue** args) {
    for (int i = 0; i < 3 && i < argc; ++i) g_seen[i] = Value(args[i]);
    ScriptValue_SetReal(result, 0.75);
    return result;
}

TEST(ZqEvaluation, GameFunctionsMouseAndWheel) {
    gametest::InGame("", [](CInstance* self) {
        zqtest::ScriptSwap script(Recorder);
        // Must precede the node below: names are resolved when a text is parsed. The lookup
        // ignores case, so "probe" finds "Probe".
        zq_input_define(self, self, "Probe", script.index, "payload");
        Value node = zq_input_node_create(self, self, "probe * 2");
        EXPECT_EQ(zq_input_node_exec(self, self, node, 0.3, 1).Real(), 1.5);
        EXPECT_EQ(g_seen[0].Real(), 0.3);
        EXPECT_EQ(g_seen[1].Real(), 1);
        EXPECT_STREQ(g_seen[2].Text(), "payload");
        EXPECT_EQ(Eval(self, zq_input_leaf_InFunc(99999, Value())), 0) << "no script of that index";
        // The mouse on a 1024 x 768 screen (the game's zq object gives the
        // library its room's size), no vector hooks.
        SetGlobal(kslVar_g_zq_screen_width, 1024);
        SetGlobal(kslVar_g_zq_screen_height, 768);
        // Aim is measured from the screen's centre at (512, 384). The point x = 896 lies 384 to
        // its right and gives 1, where dividing by half the width would give 0.75.
        struct Mouse {
            double x, y, aimX, aimY;
        } const mice[] = {{896, 384, 1, 0}, {512, 0, 0, -1}};
        for (const Mouse& m : mice) {
            SetGlobal(kslVar_g_zq_mouse_pos_x, m.x);
            SetGlobal(kslVar_g_zq_mouse_pos_y, m.y);
            EXPECT_EQ(zq_input_exec(self, self, "maimx", 0).Real(), m.aimX);
            EXPECT_EQ(zq_input_exec(self, self, "maimy", 0).Real(), m.aimY);
            EXPECT_EQ(zq_input_exec(self, self, "mx", 100).Real(), m.x - 100) << "measured from current";
        }
        // With a script registered here, mvx returns that script's result. The hook is cleared
        // after the check so that later expressions do not call it.
        SetGlobal(kslVar_g_zq_mouse_on_vec_x, script.index);
        EXPECT_EQ(zq_input_exec(self, self, "mvx", 0).Real(), 0.75);
        SetGlobal(kslVar_g_zq_mouse_on_vec_x, Value());
        // The wheel: a turn up is +1 in the delta, lights "wheelup", and
        // reads -1 on the wheel axis; never both buttons at once.
        struct Wheel {
            double delta, up, down, axis;
        } const wheels[] = {{1, 1, 0, -1}, {-2, 0, 1, 2}, {0, 0, 0, 0}};
        // The delta of -2 separates buttons from axis: the down button reads a plain 1, while the
        // axis keeps the size of the turn and reads 2.
        for (const Wheel& w : wheels) {
            SetGlobal(kslVar_g_zq_mouse_wheelDelta, w.delta);
            EXPECT_EQ(zq_input_exec(self, self, "mouse_wheel_up", 0).Real(), w.up) << w.delta;
            EXPECT_EQ(zq_input_exec(self, self, "mwd", 0).Real(), w.down) << w.delta;
            EXPECT_EQ(zq_input_exec(self, self, "mwheel", 0).Real(), w.axis) << w.delta;
        }
        SetGlobal(kslVar_g_zq_mouse_wheelDelta, 0);
        EXPECT_TRUE(zq_input_node_uses_mouse_pos(zq_input_node_create(self, self, "mx + 1")));
        // The wheel belongs to the mouse but does not depend on the pointer's position.
        EXPECT_FALSE(zq_input_node_uses_mouse_pos(zq_input_node_create(self, self, "mwheel + mwu")));
        EXPECT_FALSE(zq_input_node_uses_mouse_pos(zq_input_node_create(self, self, "probe")));
        // One pad leaf anywhere in the tree is enough; keys and mouse buttons do not count.
        EXPECT_TRUE(zq_input_node_uses_gamepad(zq_input_node_create(self, self, "a || g2ba")));
        EXPECT_FALSE(zq_input_node_uses_gamepad(zq_input_node_create(self, self, "a || mleft")));
    });
}

TEST(ZqNodes, TextsParsesAndTheNestingReport) {
    gametest::InGame("", [](CInstance* self) {
        // The parser stores each text it is given in this global, so an unchanged value shows that
        // no parse took place.
        Value before = Global(kslVar_g_zq_input_parse_string);
        Value empty = zq_input_node_create(self, self);
        EXPECT_STREQ(zq_input_node_get_expr(empty).Text(), "");
        // A node without a text gives 0 even though the current value is 3, unlike zq_input_exec,
        // which returns the current value for an empty text.
        EXPECT_EQ(zq_input_node_exec(self, self, empty, 3, -1).Real(), 0);
        EXPECT_TRUE(Same(Global(kslVar_g_zq_input_parse_string), before)) << "the parser did not run";
        // After a failed parse the node keeps the text as written, but its tree is the constant 0,
        // which is what it evaluates to and prints.
        Value node = zq_input_node_create(self, self, "x y");
        EXPECT_STREQ(zq_input_node_get_expr(node).Text(), "x y");
        EXPECT_EQ(zq_input_node_exec(self, self, node, 3, -1).Real(), 0);
        EXPECT_STREQ(zq_input_node_print(self, self, node).Text(), "0");
        // The returned string is the parse error, empty on success.
        EXPECT_STREQ(zq_input_node_set_expr(self, self, node, "1 + 1").Text(), "");
        EXPECT_EQ(zq_input_node_exec(self, self, node, 0, -1).Real(), 2);
        // exec_expr parses on the first call and when the text changes.
        EXPECT_EQ(zq_input_node_exec_expr(self, self, node, "", 0.7, -1).Real(), 0.7);
        // A marker that any parse would overwrite. The call with an empty text just above returned
        // the current value and left the node's "1 + 1" in place, so the next call finds the same
        // text and reuses the tree.
        SetGlobal(kslVar_g_zq_input_parse_string, "untouched");
        EXPECT_EQ(zq_input_node_exec_expr(self, self, node, "1 + 1", 0, -1).Real(), 2);
        EXPECT_STREQ(Global(kslVar_g_zq_input_parse_string).Text(), "untouched") << "the same text: no parse";
        EXPECT_EQ(zq_input_node_exec_expr(self, self, node, "3", 0, -1).Real(), 3);
        EXPECT_STREQ(Global(kslVar_g_zq_input_parse_string).Text(), "3");
        // uses_input: anywhere in the tree; a failed text looks for 0.
        Value keys = zq_input_node_create(self, self, "if(a, b*2, c)");
        EXPECT_TRUE(zq_input_node_uses_input(self, self, keys, "B"));
        EXPECT_FALSE(zq_input_node_uses_input(self, self, keys, "d"));
        // "d d" does not parse, so the search is for the constant 0. This tree holds none, but the
        // two-argument "if" in the next check does, because its missing third argument is filled
        // in as 0.
        EXPECT_FALSE(zq_input_node_uses_input(self, self, keys, "d d"));
        EXPECT_TRUE(zq_input_node_uses_input(self, self, zq_input_node_create(self, self, "if(a, b)"), "d d"));
        // A text nested past the limit is refused when it is parsed, once:
        // its node reads 0 and evaluation reports nothing.
        std::string deep = "1";
        // Makes 42 prefixes where 40 levels are allowed. Levels count outwards from the operand,
        // so the 41st is the second character, the #2 of the message.
        for (int i = 0; i < 42; ++i) deep = "-" + deep;
        // The dialog list is shared, so it is emptied before the counts below.
        ShownDialogs().clear();
        Value tall = zq_input_node_create(self, self);
        EXPECT_STREQ(zq_input_node_set_expr(self, self, tall, deep.c_str()).Text(), "Too much nesting at #2");
        EXPECT_EQ(zq_input_node_exec(self, self, tall, 0, -1).Real(), 0);
        EXPECT_TRUE(ShownDialogs().empty());
        // A tree with leaves at depth 42 made otherwise: the value is
        // whole, the report shown once for the node however often it runs.
        Value tree = zq_input_leaf_InConst(1);
        // Building the tree from leaves avoids the parser's limit. An even number of negations
        // cancels out, so a complete evaluation gives exactly 1.
        for (int i = 0; i < 42; ++i) tree = zq_input_leaf_InUnop(kUnopNegate, tree);
        // Writes the tree into the node directly, leaving its text as it was.
        zq_wset(tall, kNodeLeaf, tree);
        EXPECT_EQ(zq_input_node_exec(self, self, tall, 0, -1).Real(), 1);
        EXPECT_EQ(zq_input_node_exec(self, self, tall, 0, -1).Real(), 1);
        // An ASSERT, because the next line indexes the first dialog and must not run on an empty
        // list.
        ASSERT_EQ(ShownDialogs().size(), 1u);
        EXPECT_NE(ShownDialogs()[0].text.find("Too much nesting in an input node."), std::string::npos);
        // Setting a text allows the node to report again, but it also replaces the tree with the
        // one parsed from "1". The deep tree must therefore be stored after this call, not before.
        zq_input_node_set_expr(self, self, tall, "1");
        zq_wset(tall, kNodeLeaf, tree);
        zq_input_node_exec(self, self, tall, 0, -1);
        EXPECT_EQ(ShownDialogs().size(), 2u) << "a new text is a new tree";
    });
}

// A fixed pad is claimed by a player of the flow's list that has none; a
// player with a pad keeps it; nobody (-1) claims nothing.
TEST(ZqEvaluation, APadIsClaimedByAPlayerWithout) {
    gametest::InGame("", [](CInstance* self) {
        Value list = Global(kslVar_g_zq_player_list);
        // A new player starts with pad -1, meaning none; only the owner is given one. The order in
        // which they are added below makes the free player slot 0 and the owner slot 1.
        Value free = zq_player_create(self, self), owner = zq_player_create(self, self);
        zq_wset(owner, kPlayerGamepad, 1);
        gametest::Builtin("ds_list_add", list, free);
        gametest::Builtin("ds_list_add", list, owner);
        Value node = zq_input_node_create(self, self, "g2ba");
        // Evaluation itself does the claiming, so running the node for nobody comes first, while
        // slot 0 can still be seen to have no pad.
        zq_input_node_exec(self, self, node, 0, -1);
        EXPECT_EQ(zq_field(gametest::Builtin("ds_list_find_value", list, 0), kPlayerGamepad).Real(), -1);
        // The last argument is the slot. This run writes pad 2 into the record of slot 0; the next
        // one finds pad 1 already held by slot 1 and leaves it.
        zq_input_node_exec(self, self, node, 0, 0);
        zq_input_node_exec(self, self, node, 0, 1);
        EXPECT_EQ(zq_field(gametest::Builtin("ds_list_find_value", list, 0), kPlayerGamepad).Real(), 2);
        EXPECT_EQ(zq_field(gametest::Builtin("ds_list_find_value", list, 1), kPlayerGamepad).Real(), 1);
        // In a flow, pad -1 for a slot without a record reads 0 at once.
        SetGlobal(kslVar_g_zq_flow_is_active, 1);
        EXPECT_EQ(zq_input_exec(self, self, "gba", 0).Real(), 0);
        // The flag is a global, so it is put back to 0 once the check is done.
        SetGlobal(kslVar_g_zq_flow_is_active, 0);
    });
}

}  // namespace
