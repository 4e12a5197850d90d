/*
 * Holds expression texts in nodes together with their parsed tree, and evaluates that tree
 * recursively against the devices for one player. zq_input_node_set_expr parses a text and swaps
 * the tree, zq_input_node_exec walks it through an Evaluation, and zq_input_node_exec_expr joins
 * both by parsing again on a changed text. Leaf picks the work by leaf kind and calls itself for
 * operands, with Binop, Pad and MouseAxis taking the larger cases. The zero leaf global must be
 * set before nodes are created, as it is their first tree. Evaluation reads the mouse globals that
 * zq_mouse_next fills, and it can change a player's record by claiming a gamepad.
 */
#include "zq/expressions/InputNodes.h"

#include <cmath>
#include <vector>

#include "Code/ErrorReport.h"
#include "Code/ValueOperators.h"
#include "Script/Script_Main.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/expressions/ExpressionParser.h"
#include "zq/expressions/ExpressionTree.h"
#include "zq/expressions/FunctionTable.h"
#include "zq/inputs/Devices.h"

namespace ksl {

namespace {

// A value counts as set from a magnitude of 0.5 on.
bool IsSet(double v) { return std::fabs(v) - 0.5 >= -kEpsilon; }

// A game script by index; 0 when no script has the index.
template <class... A>
Value CallScript(CInstance* self, CInstance* other, const Value& index, const A&... args) {
    // The index comes from game data, so a wrong kind or a missing script gives 0 here before
    // Int() or the call relies on it.
    if (!index.IsNumber() || !Script_Exists(index.Int())) return Value(0);
    return zq_script_call(self, other, index.Int(), args...);
}

// The state of one walk through a tree. It lives on the stack of the exec functions, and every
// recursive Leaf call shares it, which is how one nesting report silences the later ones.
struct Evaluation {
    CInstance* self;
    CInstance* other;
    // Held by reference, so the caller's value has to outlive the walk.
    const Value& current;
    // A slot in g_zq_player_list; a negative number means no player, and then Pad finds no record
    // and claims nothing.
    double player;
    bool reported;  // the nesting report was shown in this evaluation

    Value Leaf(const ScriptValue* leaf, int depth);

private:
    double Real(const ScriptValue* leaf, int depth) { return Leaf(leaf, depth).Real(); }
    // Reads a numeric slot directly, without evaluating it as a leaf; a missing slot counts as 0.
    // It suits fixed operands such as key codes, pad numbers and operator codes.
    static double Arg(const ScriptValue* leaf, int i) {
        const ScriptValue* v = zq_leaf_slot(leaf, i);
        return v ? Num(v) : 0;
    }
    Value Binop(int op, const ScriptValue* left, const ScriptValue* right, int depth);
    double Pad(int kind, double pad, double what);
    double Read(int kind, double pad, double what) {
        return kind == kInJoyButton ? zq_gamepad_button(self, other, pad, what) : zq_gamepad_axis(self, other, pad, what);
    }
    double MouseAxis(int axis);
};

// Depth counts the levels above this leaf. Passing the limit only shows the report; the value is
// still worked out, so an expression gives the same result before and after the report.
Value Evaluation::Leaf(const ScriptValue* leaf, int depth) {
    if (depth > kZqLeafMaxDepth && !reported) {
        reported = true;
        Error_Show("Too much nesting in an input node.", false);
    }
    const int next = depth + 1;
    const int kind = zq_leaf_kind(leaf);
    switch (kind) {
        // Handed back as it came, so a text stays a text until an operator or Real() turns it into
        // a number.
        case kInCurrent: return current;
        case kInConst: {
            const ScriptValue* v = zq_leaf_slot(leaf, 1);
            return v ? Value(v) : Value();
        }
        case kInTernary:
            // Only the chosen branch is evaluated, so scripts and pad claims in the other one do
            // not take place. A condition of 0.5 or -0.5 takes slot 2, one of 0.3 takes slot 3.
            return Leaf(zq_leaf_slot(leaf, IsSet(Real(zq_leaf_slot(leaf, 1), next)) ? 2 : 3), next);
        case kInKey: return zq_keyboard_check(self, other, Arg(leaf, 1));
        case kInMouseButton:
            switch (Int(Arg(leaf, 1))) {
                case 0: return zq_mouse_get_btLeft(self, other);
                case 1: return zq_mouse_get_btRight(self, other);
                case 2: return zq_mouse_get_btMiddle(self, other);
                // The wheel has no held state, so it counts as a pressed button for as long as the
                // frame's delta has the right sign; zq_mouse_next replaces that delta at the next
                // input frame.
                case 3: return Gt(GlobalReal(kslVar_g_zq_mouse_wheelDelta), 0) ? 1 : 0;  // wheel up
                case 4: return Lt(GlobalReal(kslVar_g_zq_mouse_wheelDelta), 0) ? 1 : 0;  // wheel down
                default: return 0;
            }
        case kInMouseAxis: return MouseAxis(Int(Arg(leaf, 1)));
        case kInJoyButton:
        case kInJoyAxis: return Pad(kind, Arg(leaf, 1), Arg(leaf, 2));
        case kInUnop: {
            // The operand is in slot 2 because slot 1 holds the operator code. An unknown code
            // passes the operand through with its kind unchanged.
            Value v = Leaf(zq_leaf_slot(leaf, 2), next);
            switch (Int(Arg(leaf, 1))) {
                case kUnopNegate: return -v.Real();
                // Works on the 0.5 threshold rather than on zero: 0.3 gives 1, and -0.7 gives 0.
                case kUnopNot: return IsSet(v.Real()) ? 0 : 1;
                default: return v;
            }
        }
        case kInBinop: return Binop(Int(Arg(leaf, 1)), zq_leaf_slot(leaf, 2), zq_leaf_slot(leaf, 3), next);
        case kInFunc: {
            const ScriptValue* data = zq_leaf_slot(leaf, 2);
            const ScriptValue* script = zq_leaf_slot(leaf, 1);
            // The game's script receives the current value, the player slot and the leaf's own
            // data, in that order; absent data arrives as undefined.
            return CallScript(self, other, script ? Value(script) : Value(), current, player, data ? Value(data) : Value());
        }
        case kInFunc1: return zq_input_ast_InFuncDef_call1(Arg(leaf, 1), Real(zq_leaf_slot(leaf, 2), next));
        case kInFunc2: {
            const ScriptValue* code = zq_leaf_slot(leaf, 1);
            // The operands are evaluated into locals first because C++ leaves the order of call
            // arguments open, while operands may run scripts or claim a pad. This fixes the order
            // from left to right.
            double a = Real(zq_leaf_slot(leaf, 2), next);
            double b = Real(zq_leaf_slot(leaf, 3), next);
            return zq_input_ast_InFuncDef_call2(code ? Value(code) : Value(), a, b);
        }
        case kInFunc3: {
            double a = Real(zq_leaf_slot(leaf, 2), next);
            double b = Real(zq_leaf_slot(leaf, 3), next);
            double c = Real(zq_leaf_slot(leaf, 4), next);
            return zq_input_ast_InFuncDef_call3(Arg(leaf, 1), a, b, c);
        }
        case kInFuncX: {
            const ScriptValue* list = zq_leaf_slot(leaf, 2);
            std::vector<double> values;
            for (int32_t i = 0, n = zq_array_count(list); i < n; ++i) {
                // Elements are evaluated in list order, and each one is reduced to a number before
                // the call.
                values.push_back(Real(ScriptArray_ExistingElement(list->arr, i), next));
            }
            return zq_input_ast_InFuncDef_callx(Arg(leaf, 1), values.data(), values.size());
        }
        default: return 0;
    }
}

// Both operands are always evaluated, the logical ones too.
Value Evaluation::Binop(int op, const ScriptValue* left, const ScriptValue* right, int depth) {
    Value a = Leaf(left, depth), b = Leaf(right, depth);
    if (!a.IsNumber() || !b.IsNumber()) {
        // Texts and other kinds go through the scripts' own operators.
        Value out;
        // Only these three operators have a form for other kinds. The rest leave the switch and
        // work on Real() of both operands below.
        switch (op) {
            case kOpProduct: ScriptValue_Mul(out.Raw(), a.Raw(), b.Raw()); return out;
            case kOpSum: ScriptValue_Add(out.Raw(), a.Raw(), b.Raw()); return out;
            case kOpDifference: ScriptValue_Sub(out.Raw(), a.Raw(), b.Raw()); return out;
            default: break;
        }
    }
    const double x = a.Real(), y = b.Real();
    switch (op) {
        case kOpProduct: return x * y;
        // A divisor within kEpsilon of zero gives 0 instead of an infinity or NaN that would
        // spread through the rest of the expression. The remainder follows the same rule and takes
        // the sign of the left operand, so -7 and 3 give -1.
        case kOpQuotient: return std::fabs(y) <= kEpsilon ? 0 : x / y;
        case kOpRemainder: return std::fabs(y) <= kEpsilon ? 0 : std::fmod(x, y);
        case kOpSum: return x + y;
        case kOpDifference: return x - y;
        // The comparisons share one tolerance: two values within kEpsilon of each other are equal,
        // satisfy both "or equal" forms, and are neither less nor greater.
        case kOpLess: return x < y - kEpsilon ? 1 : 0;
        case kOpLessEqual: return x <= y + kEpsilon ? 1 : 0;
        case kOpGreater: return x > y + kEpsilon ? 1 : 0;
        case kOpGreaterEqual: return x >= y - kEpsilon ? 1 : 0;
        case kOpEqual: return std::fabs(x - y) <= kEpsilon ? 1 : 0;
        case kOpNotEqual: return std::fabs(x - y) > kEpsilon ? 1 : 0;
        // The result is one of the operands and not 0 or 1, so analog strength survives: 1 and 0.8
        // give 0.8, while 0.3 and 1 give 0.3.
        case kOpAnd: return IsSet(x) ? b : a;
        // Comparing magnitudes keeps the sign of a pushed axis: -0.8 or 0.5 gives -0.8.
        case kOpOr: return std::fabs(y) - std::fabs(x) > kEpsilon ? b : a;  // the larger magnitude; a on a tie
        default: return a;
    }
}

// A fixed pad is read, and claimed by a player that has none; pad -1 is
// the player's own pad during a flow, otherwise the first pad whose
// reading is set.
double Evaluation::Pad(int kind, double pad, double what) {
    Value record;
    Value list = Global(kslVar_g_zq_player_list);
    if (list.IsNumber() && player >= 0) {
        // The element pointer leads into the list, so it is turned into a Value while the lock is
        // held and not used afterwards.
        DsLock lock;
        if (const ScriptValue* p = Ds_ListValue(list.Real(), player)) record = Value(p);
    }
    const bool hasRecord = record.v.kind == ValueKind::Array;
    if (!Lt(pad, 0)) {
        // The claim depends on the pad being asked for, not on its reading: evaluating a fixed pad
        // assigns it to a player without one even when nothing is pressed. A player who already
        // has a pad keeps it, and the fixed pad is read all the same.
        if (hasRecord && Lt(zq_field(record, kPlayerGamepad).Real(), 0)) zq_wset(record, kPlayerGamepad, pad);
        return Read(kind, pad, what);
    }
    if (True(GlobalReal(kslVar_g_zq_flow_is_active))) {
        // During a flow a slot without a record reads as idle, so an unknown player cannot pick up
        // someone else's pad.
        if (!hasRecord) return 0;
        double own = zq_field(record, kPlayerGamepad).Real();
        if (!Lt(own, 0)) return Read(kind, own, what);
    }
    // Reached outside a flow, or in one by a player who has no pad yet. The pad found is not
    // claimed here. With readings 0.2, -0.7 and 1 the result is -0.7; with 0.2 and 0.3 it is 0,
    // although a fixed pad would have returned the weak reading itself.
    for (double i = 0, n = zq_gamepad_get_count(self, other); i < n; ++i) {
        double v = Read(kind, i, what);
        if (IsSet(v)) return v;
    }
    return 0;
}

// The wheel axis counts a turn up as -1, like the other vertical axes.
double Evaluation::MouseAxis(int axis) {
    const double w = GlobalReal(kslVar_g_zq_screen_width) / 2, h = GlobalReal(kslVar_g_zq_screen_height) / 2;
    // Half the shorter side is the unit of axes 3 and 4, which keeps the scale equal in both
    // directions. On a 1920 by 1080 screen m is 540, so x = 1500 gives (1500 - 960) / 540 = 1, and
    // the right edge gives about 1.78.
    const double m = std::min(w, h);
    switch (axis) {
        // Axes 0 and 1 give the distance from current to the mouse, so adding the result to
        // current lands on the mouse position.
        case 0: return GlobalReal(kslVar_g_zq_mouse_pos_x) - current.Real();
        case 1: return GlobalReal(kslVar_g_zq_mouse_pos_y) - current.Real();
        case 2: return -GlobalReal(kslVar_g_zq_mouse_wheelDelta);
        case 3:
        case 4: {
            Value hook = Global(axis == 3 ? kslVar_g_zq_mouse_on_vec_x : kslVar_g_zq_mouse_on_vec_y);
            // A hook set by the game replaces the built-in vector for its axis alone, and it gets
            // just the player slot.
            if (!hook.IsUndefined()) return CallScript(self, other, hook, player).Real();
            return axis == 3 ? (GlobalReal(kslVar_g_zq_mouse_pos_x) - w) / m : (GlobalReal(kslVar_g_zq_mouse_pos_y) - h) / m;
        }
        default: return 0;
    }
}

}  // namespace

Value zq_input_node_create(CInstance* self, CInstance* other, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_input_node_create");
    Value node = zq_record_new(kslVar_mt_zq_input_node, kNodeFields);
    // The zero leaf goes in before any parsing, so a node without a text can be evaluated straight
    // away.
    zq_set_field(node, kNodeLeaf, Global(kslVar_g_zq_input_node_zeroLeaf));
    zq_set_field(node, kNodeText, "");
    zq_set_field(node, kNodeNestingReported, 0);
    if (!text.IsUndefined() && !(text.IsString() && text.Text()[0] == 0)) zq_input_node_set_expr(self, other, node, text);
    return node;
}

Value zq_input_node_set_expr(CInstance* self, CInstance* other, const Value& node, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_input_node_set_expr");
    // The text is stored even if it fails to parse. zq_input_node_exec_expr then sees the same
    // text next time and does not parse it again on every call.
    zq_wset(node, kNodeText, text);
    Value tree = zq_input_parse_text(self, other, text);
    Value error = Global(kslVar_g_zq_input_parse_error_text);
    // Anything but an empty string in the error global counts as failure, and the parser's tree is
    // dropped for the zero leaf. The global is read right after the parse, before another one can
    // overwrite it.
    if (!(error.IsString() && error.Text()[0] == 0)) tree = Global(kslVar_g_zq_input_node_zeroLeaf);
    zq_wset(node, kNodeLeaf, tree);
    // A new text may report its own nesting once more.
    zq_wset(node, kNodeNestingReported, 0);
    return error;
}

Value zq_input_node_get_expr(const Value& node) { return zq_field(node, kNodeText); }

Value zq_input_node_print(CInstance* self, CInstance* other, const Value& node) {
    // Prints from the tree and not from the stored text, so a text that failed to parse prints as
    // the zero leaf.
    return zq_input_leaf_print(self, other, zq_field(node, kNodeLeaf));
}

Value zq_input_node_exec(CInstance* self, CInstance* other, const Value& node, const Value& current, double player) {
    // Held for the evaluation: a game script it calls may set the node anew.
    Value leaf = zq_field(node, kNodeLeaf);
    // A node is an array like a leaf, so the slot reader works on it too. The pointer is read
    // before the walk starts and not used after it.
    const ScriptValue* reported = zq_leaf_slot(node.Raw(), kNodeNestingReported);
    Evaluation e{self, other, current, player, reported && Num(reported) > 0.5};
    const bool before = e.reported;
    Value value = e.Leaf(leaf.Raw(), 0);
    // The node is written only when the report appeared during this walk, so ordinary evaluations
    // leave the flag alone.
    if (e.reported && !before) zq_wset(node, kNodeNestingReported, 1);
    return value;
}

Value zq_input_node_exec_expr(CInstance* self, CInstance* other, const Value& node, const Value& text,
                              const Value& current, double player) {
    ScriptTraceScope trace("ksl_Script_zq_input_node_exec_expr");
    // The empty text returns before the node is touched, so the node keeps its earlier text and
    // tree.
    if (text.IsString() && text.Text()[0] == 0) return current;
    if (!Same(zq_field(node, kNodeText), text)) zq_input_node_set_expr(self, other, node, text);
    return zq_input_node_exec(self, other, node, current, player);
}

Value zq_input_node_execLeaf(CInstance* self, CInstance* other, const Value& leaf, const Value& current, double player,
                             double depth) {
    // There is no node to remember the report, so each call that goes too deep shows it again. The
    // given depth counts towards the limit: starting at 38, a leaf three levels down is the first
    // to pass 40.
    Evaluation e{self, other, current, player, false};
    return e.Leaf(leaf.Raw(), Int(depth));
}

bool zq_input_node_uses_input(CInstance* self, CInstance* other, const Value& node, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_input_node_uses_input");
    // One shared node serves every such question, and each call replaces its text and tree. Its
    // content holds no longer than until the next call.
    Value scratch = Global(kslVar_g_zq_input_node_usesInput_node);
    zq_input_node_set_expr(self, other, scratch, text);
    return zq_input_leaf_contains(zq_field(node, kNodeLeaf), zq_field(scratch, kNodeLeaf));
}

bool zq_input_node_uses_node(const Value& node, const Value& other) {
    return zq_input_leaf_contains(zq_field(node, kNodeLeaf), zq_field(other, kNodeLeaf));
}

// Looks at leaf kinds only: a game script called by the expression may read a pad without being
// noticed here.
bool zq_input_node_leafUsesGamepad(const Value& leaf) {
    return zq_leaf_any(leaf.Raw(), [](const ScriptValue* l) {
        int kind = zq_leaf_kind(l);
        return kind == kInJoyButton || kind == kInJoyAxis;
    });
}

bool zq_input_node_leafUsesMousePos(const Value& leaf) {
    return zq_leaf_any(leaf.Raw(), [](const ScriptValue* l) {
        if (zq_leaf_kind(l) != kInMouseAxis) return false;
        const ScriptValue* a = zq_leaf_slot(l, 1);
        int axis = a ? Int(Num(a)) : -1;
        // Axis 2 is the wheel, which does not depend on where the mouse is. Axes 3 and 4 count
        // even when a hook supplies their value.
        return axis == 0 || axis == 1 || axis == 3 || axis == 4;
    });
}

bool zq_input_node_uses_gamepad(const Value& node) { return zq_input_node_leafUsesGamepad(zq_field(node, kNodeLeaf)); }
bool zq_input_node_uses_mouse_pos(const Value& node) {
    return zq_input_node_leafUsesMousePos(zq_field(node, kNodeLeaf));
}

}  // namespace ksl

namespace {

// Optional arguments: the text (""), current (0) and the player (-1).
ksl::Value OptionalArg(int argc, ScriptValue** args, int i, const ksl::Value& fallback) {
    // The fallback stands in for an argument that was not passed; one passed as undefined goes
    // through as it is.
    return argc > i ? ksl::Value(ksl::Arg(argc, args, i)) : fallback;
}

}  // namespace

// Written out by hand, like the next two, because these scripts have optional arguments.
ScriptValue* ksl_Script_zq_input_node_create(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                             ScriptValue** args) {
    return ksl::Return(result, ksl::zq_input_node_create(self, other, OptionalArg(argc, args, 0, ksl::Value(""))));
}

ScriptValue* ksl_Script_zq_input_node_exec(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                           ScriptValue** args) {
    using namespace ksl;
    return Return(result, zq_input_node_exec(self, other, Value(Arg(argc, args, 0)), OptionalArg(argc, args, 1, Value(0)),
                                             OptionalArg(argc, args, 2, Value(-1)).Real()));
}

ScriptValue* ksl_Script_zq_input_node_exec_expr(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                                ScriptValue** args) {
    using namespace ksl;
    return Return(result, zq_input_node_exec_expr(self, other, Value(Arg(argc, args, 0)), Value(Arg(argc, args, 1)),
                                                  OptionalArg(argc, args, 2, Value(0)),
                                                  OptionalArg(argc, args, 3, Value(-1)).Real()));
}

KSL_SCRIPT(zq_input_node_set_expr)
KSL_SCRIPT(zq_input_node_get_expr)
KSL_SCRIPT(zq_input_node_print)
KSL_SCRIPT(zq_input_node_execLeaf)
KSL_SCRIPT(zq_input_node_uses_input)
KSL_SCRIPT(zq_input_node_uses_node)
KSL_SCRIPT(zq_input_node_uses_gamepad)
KSL_SCRIPT(zq_input_node_uses_mouse_pos)
KSL_SCRIPT(zq_input_node_leafUsesGamepad)
KSL_SCRIPT(zq_input_node_leafUsesMousePos)
