/*
 * Builds the leaves of input expressions and compares, searches, measures and prints the trees
 * made of them. The constructors share one helper that puts the kind in slot 0 and the arguments
 * after it. Equality, containment and height read the slots back through one shape table, which
 * tells plain values from subtrees, while the text form has its own cases. A new kind needs a row
 * in that table, or equality refuses it and the other walks never descend into it.
 */
#include "zq/expressions/ExpressionTree.h"

#include <algorithm>
#include <initializer_list>

#include "Script/Script_Main.h"
#include "zq/core/LibraryStartUp.h"

namespace ksl {

namespace {

// A leaf: the constructor index, then its arguments as given.
Value Leaf(ZqLeafKind kind, std::initializer_list<const Value*> args) {
    // One slot more than the arguments, for the kind: a binary operator with code, left and right
    // takes four slots, with 9 (kInBinop) in slot 0.
    Value leaf = zq_record_new(kslVar_mt_zq_input_leaf, 1 + static_cast<int>(args.size()));
    zq_set_field(leaf, 0, static_cast<double>(kind));
    int i = 1;
    for (const Value* a : args) zq_set_field(leaf, i++, *a);
    return leaf;
}

// A missing slot counts as undefined, so it equals a stored undefined instead of being
// dereferenced. Numbers are compared within kEpsilon.
bool SameValue(const ScriptValue* a, const ScriptValue* b) {
    Value undefined;
    return ScriptValue_Compare(a ? a : undefined.Raw(), b ? b : undefined.Raw(), kEpsilon) == 0;
}

bool Equals(const ScriptValue* a, const ScriptValue* b) {
    int kind = zq_leaf_kind(a);
    if (kind != zq_leaf_kind(b)) return false;
    ZqLeafShape shape = zq_leaf_shape(kind);
    // Two values that are not leaves share the kind -1 and get this far. They are refused here, so
    // undefined does not equal undefined.
    if (shape.values < 0) return false;
    int i = 1;
    for (; i <= shape.values; ++i) {
        if (!SameValue(zq_leaf_slot(a, i), zq_leaf_slot(b, i))) return false;
    }
    // i carries on from the value loop. For a binary operator, shape {1, 2}, that loop ends with i
    // = 2 and this one compares slots 2 and 3.
    for (int end = i + shape.leaves; i < end; ++i) {
        if (!Equals(zq_leaf_slot(a, i), zq_leaf_slot(b, i))) return false;
    }
    // The shape covers just the code of such a call, so its arguments are compared here, by number
    // and order: min(a, b) does not equal min(b, a).
    if (kind == kInFuncX) {
        const ScriptValue *x = zq_leaf_slot(a, 2), *y = zq_leaf_slot(b, 2);
        int n = zq_array_count(x);
        if (n != zq_array_count(y)) return false;
        for (int k = 0; k < n; ++k) {
            if (!Equals(ScriptArray_ExistingElement(x->arr, k), ScriptArray_ExistingElement(y->arr, k))) return false;
        }
    }
    return true;
}

Value Slot(const Value& leaf, int i) { return zq_field(leaf, i); }

}  // namespace

// Both slots of kInFunc are plain values, so its data is compared as a value and never walked. The
// default row gives walkers an empty range: slots run from 1 + -1 = 0 up to 0.
ZqLeafShape zq_leaf_shape(int kind) {
    switch (kind) {
        case kInCurrent: return {0, 0};
        case kInConst: case kInKey: case kInMouseButton: case kInMouseAxis: return {1, 0};
        case kInJoyButton: case kInJoyAxis: case kInFunc: return {2, 0};
        case kInTernary: return {0, 3};
        case kInUnop: case kInFunc1: return {1, 1};
        case kInBinop: case kInFunc2: return {1, 2};
        case kInFunc3: return {1, 3};
        case kInFuncX: return {1, 0};  // and its argument array
        default: return {-1, 0};
    }
}

// The recursion lowers cap by one per level and a negative cap answers 0, which bounds it on a
// tree of any height. With cap 2, a tree five levels high answers 3: the calls run with 2, 1, 0
// and -1, and the upper three add one each. An answer above cap means too deep, not the true
// height.
int zq_leaf_height(const ScriptValue* leaf, int cap) {
    if (cap < 0) return 0;
    int most = -1;
    auto below = [&](const ScriptValue* sub) {
        if (most <= cap) most = std::max(most, zq_leaf_height(sub, cap - 1));
    };
    const int kind = zq_leaf_kind(leaf);
    const ZqLeafShape shape = zq_leaf_shape(kind);
    for (int i = 1 + shape.values, end = i + shape.leaves; i < end; ++i) below(zq_leaf_slot(leaf, i));
    // The array itself adds no level: min(1, 2) has height 1, like 1 + 2.
    if (kind == kInFuncX) {
        const ScriptValue* args = zq_leaf_slot(leaf, 2);
        for (int32_t k = 0, n = zq_array_count(args); k < n; ++k) below(ScriptArray_ExistingElement(args->arr, k));
    }
    return most + 1;
}

Value zq_input_leaf_InCurrent_new() { return Leaf(kInCurrent, {}); }
Value zq_input_leaf_InConst(const Value& value) { return Leaf(kInConst, {&value}); }
// Argument order is slot order, which the shape table and the text form rely on: condition, then
// and otherwise land in slots 1, 2 and 3.
Value zq_input_leaf_InTernary(const Value& condition, const Value& then, const Value& otherwise) {
    return Leaf(kInTernary, {&condition, &then, &otherwise});
}
Value zq_input_leaf_InKey(const Value& code) { return Leaf(kInKey, {&code}); }
Value zq_input_leaf_InMouseButton(const Value& button) { return Leaf(kInMouseButton, {&button}); }
Value zq_input_leaf_InMouseAxis(const Value& axis) { return Leaf(kInMouseAxis, {&axis}); }
Value zq_input_leaf_InJoyButton(const Value& pad, const Value& button) { return Leaf(kInJoyButton, {&pad, &button}); }
Value zq_input_leaf_InJoyAxis(const Value& pad, const Value& axis) { return Leaf(kInJoyAxis, {&pad, &axis}); }
Value zq_input_leaf_InUnop(const Value& op, const Value& operand) { return Leaf(kInUnop, {&op, &operand}); }
Value zq_input_leaf_InBinop(const Value& op, const Value& left, const Value& right) {
    return Leaf(kInBinop, {&op, &left, &right});
}
Value zq_input_leaf_InFunc(const Value& script, const Value& data) { return Leaf(kInFunc, {&script, &data}); }
Value zq_input_leaf_InFunc1(const Value& code, const Value& a) { return Leaf(kInFunc1, {&code, &a}); }
Value zq_input_leaf_InFunc2(const Value& code, const Value& a, const Value& b) { return Leaf(kInFunc2, {&code, &a, &b}); }
Value zq_input_leaf_InFunc3(const Value& code, const Value& a, const Value& b, const Value& c) {
    return Leaf(kInFunc3, {&code, &a, &b, &c});
}
Value zq_input_leaf_InFuncX(const Value& code, const Value& arguments) { return Leaf(kInFuncX, {&code, &arguments}); }

bool zq_input_leaf_equals(const Value& a, const Value& b) {
    ScriptTraceScope trace("ksl_Script_zq_input_leaf_equals");
    return Equals(a.Raw(), b.Raw());
}

// Runs the full comparison at each node until one matches, so a tree contains itself. An undefined
// leaf is found nowhere, as equality refuses it.
bool zq_input_leaf_contains(const Value& tree, const Value& leaf) {
    ScriptTraceScope trace("ksl_Script_zq_input_leaf_contains");
    return zq_leaf_any(tree.Raw(), [&](const ScriptValue* l) { return Equals(l, leaf.Raw()); });
}

Value zq_input_leaf_print(CInstance* self, CInstance* other, const Value& leaf) {
    ScriptTraceScope trace("ksl_Script_zq_input_leaf_print");
    // Comes before the switch, where undefined would have kind -1 and fall to the default.
    if (leaf.IsUndefined()) return Value("null");
    auto text = [&](const Value& v) { return Call(kslFunc_string, self, other, v); };
    auto join = [](std::initializer_list<Value> parts) {
        Value out("");
        for (const Value& p : parts) out += p;
        return out;
    };
    switch (zq_leaf_kind(leaf.Raw())) {
        case kInCurrent: return Value("Current");
        case kInConst: return Slot(leaf, 1).IsUndefined() ? Value("null") : text(Slot(leaf, 1));
        case kInTernary:
            return join({"(", zq_input_leaf_print(self, other, Slot(leaf, 1)), " ? ",
                         zq_input_leaf_print(self, other, Slot(leaf, 2)), " : ",
                         zq_input_leaf_print(self, other, Slot(leaf, 3)), ")"});
        case kInKey: return join({"Key(", text(Slot(leaf, 1)), ")"});
        case kInMouseButton: return join({"MouseButton(", text(Slot(leaf, 1)), ")"});
        case kInMouseAxis: return join({"MouseAxis(", text(Slot(leaf, 1)), ")"});
        case kInJoyButton: return join({"JoyButton(", text(Slot(leaf, 1)), ", ", text(Slot(leaf, 2)), ")"});
        case kInJoyAxis: return join({"JoyAxis(", text(Slot(leaf, 1)), ", ", text(Slot(leaf, 2)), ")"});
        case kInUnop: {
            int op = Int(Slot(leaf, 1).Real());
            return join({op == kUnopNegate ? "-" : op == kUnopNot ? "!" : "?", zq_input_leaf_print(self, other, Slot(leaf, 2))});
        }
        case kInBinop: {
            int op = Int(Slot(leaf, 1).Real());
            // Just && and || are spelled out. The other operators print as "?", so a sum and a
            // difference of the same operands give the same text; compare trees with
            // zq_input_leaf_equals, not by their text.
            return join({"(", zq_input_leaf_print(self, other, Slot(leaf, 2)), " ",
                         op == kOpAnd ? "&&" : op == kOpOr ? "||" : "?", " ",
                         zq_input_leaf_print(self, other, Slot(leaf, 3)), ")"});
        }
        case kInFunc: {
            int script = Int(Slot(leaf, 1).Real());
            const char* name = Script_Exists(script) ? Script_GetName(script) : nullptr;
            return join({name ? name : "<undefined>", "(", text(Slot(leaf, 2)), ")"});
        }
        default: return text(leaf);  // the built-in calls, and any index past them
    }
}

}  // namespace ksl

ScriptValue* ksl_Script_zq_input_leaf_print(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                            ScriptValue** args) {
    return ksl::Return(result, ksl::zq_input_leaf_print(self, other, ksl::Value(ksl::Arg(argc, args, 0))));
}

KSL_SCRIPT(zq_input_leaf_InCurrent_new)
KSL_SCRIPT(zq_input_leaf_InConst)
KSL_SCRIPT(zq_input_leaf_InTernary)
KSL_SCRIPT(zq_input_leaf_InKey)
KSL_SCRIPT(zq_input_leaf_InMouseButton)
KSL_SCRIPT(zq_input_leaf_InMouseAxis)
KSL_SCRIPT(zq_input_leaf_InJoyButton)
KSL_SCRIPT(zq_input_leaf_InJoyAxis)
KSL_SCRIPT(zq_input_leaf_InUnop)
KSL_SCRIPT(zq_input_leaf_InBinop)
KSL_SCRIPT(zq_input_leaf_InFunc)
KSL_SCRIPT(zq_input_leaf_InFunc1)
KSL_SCRIPT(zq_input_leaf_InFunc2)
KSL_SCRIPT(zq_input_leaf_InFunc3)
KSL_SCRIPT(zq_input_leaf_InFuncX)
KSL_SCRIPT(zq_input_leaf_equals)
KSL_SCRIPT(zq_input_leaf_contains)
