#pragma once
// The tree of an input expression: immutable enum values of zq_input_leaf
// (row 0 the constructor index and its arguments, [1][0] the enum's
// metatype), shared freely between trees; structural equality, containment
// and the text form.

#include "GameCode.h"
#include "zq/core/ArraysVectorsAndIterators.h"

namespace ksl {

enum ZqLeafKind {
    kInCurrent = 0, kInConst, kInTernary, kInKey, kInMouseButton, kInMouseAxis, kInJoyButton, kInJoyAxis, kInUnop,
    kInBinop, kInFunc, kInFunc1, kInFunc2, kInFunc3, kInFuncX, kLeafKinds
};

// The deepest a leaf may lie below its tree's top (the top at 0): the
// parser refuses deeper trees, and evaluation reports any it meets.
constexpr int kZqLeafMaxDepth = 40;

// Operator codes: a binary operator's code is 16 x its precedence level +
// its index within the level.
enum ZqUnop { kUnopNegate = 0, kUnopNot = 1 };
enum ZqBinop {
    kOpProduct = 0, kOpQuotient = 1, kOpRemainder = 2, kOpSum = 16, kOpDifference = 17, kOpLess = 32,
    kOpLessEqual = 33, kOpGreater = 34, kOpGreaterEqual = 35, kOpEqual = 48, kOpNotEqual = 49, kOpAnd = 64, kOpOr = 80
};

// Slot i of a leaf (0 the constructor index, then its arguments) read in
// place; null when the value is not an array or has no such slot.
inline const ScriptValue* zq_leaf_slot(const ScriptValue* leaf, int i) {
    if (!leaf || leaf->kind != ValueKind::Array || !leaf->arr) return nullptr;
    return ScriptArray_ExistingElement(leaf->arr, i);
}
// The constructor index, truncated; -1 for anything that is not a leaf.
inline int zq_leaf_kind(const ScriptValue* leaf) {
    const ScriptValue* k = zq_leaf_slot(leaf, 0);
    return k && (k->kind == ValueKind::Real || k->kind == ValueKind::Int32 || k->kind == ValueKind::Int64 ||
                 k->kind == ValueKind::Bool)
               ? Int(Num(k))
               : -1;
}

// How many of a leaf's slots after the index are plain values compared
// as values, and how many after those are subtrees; kInFuncX keeps its
// subtrees in the argument array of slot 2 instead. values is -1 for
// anything that is not a leaf.
struct ZqLeafShape {
    int values, leaves;
};
ZqLeafShape zq_leaf_shape(int kind);

// Whether the tree or one of its subtrees answers the test: the tree
// first, then each subtree in slot order (never the data value of a
// game-defined function).
template <class Test>
bool zq_leaf_any(const ScriptValue* leaf, const Test& test) {
    if (test(leaf)) return true;
    const int kind = zq_leaf_kind(leaf);
    const ZqLeafShape shape = zq_leaf_shape(kind);
    for (int i = 1 + shape.values, end = i + shape.leaves; i < end; ++i) {
        if (zq_leaf_any(zq_leaf_slot(leaf, i), test)) return true;
    }
    if (kind == kInFuncX) {
        const ScriptValue* args = zq_leaf_slot(leaf, 2);
        for (int32_t k = 0, n = zq_array_count(args); k < n; ++k) {
            if (zq_leaf_any(ScriptArray_ExistingElement(args->arr, k), test)) return true;
        }
    }
    return false;
}

// The levels of subtrees below the leaf (0 for a leaf without any), as
// evaluation descends them; counted to at most `cap` + 1.
int zq_leaf_height(const ScriptValue* leaf, int cap);

Value zq_input_leaf_InCurrent_new();
Value zq_input_leaf_InConst(const Value& value);
Value zq_input_leaf_InTernary(const Value& condition, const Value& then, const Value& otherwise);
Value zq_input_leaf_InKey(const Value& code);
Value zq_input_leaf_InMouseButton(const Value& button);
Value zq_input_leaf_InMouseAxis(const Value& axis);
Value zq_input_leaf_InJoyButton(const Value& pad, const Value& button);
Value zq_input_leaf_InJoyAxis(const Value& pad, const Value& axis);
Value zq_input_leaf_InUnop(const Value& op, const Value& operand);
Value zq_input_leaf_InBinop(const Value& op, const Value& left, const Value& right);
Value zq_input_leaf_InFunc(const Value& script, const Value& data);
Value zq_input_leaf_InFunc1(const Value& code, const Value& a);
Value zq_input_leaf_InFunc2(const Value& code, const Value& a, const Value& b);
Value zq_input_leaf_InFunc3(const Value& code, const Value& a, const Value& b, const Value& c);
Value zq_input_leaf_InFuncX(const Value& code, const Value& arguments);

bool zq_input_leaf_equals(const Value& a, const Value& b);
// Whether the leaf equals the tree or one of its subtrees (operands and
// arguments; never the data value of a game-defined function).
bool zq_input_leaf_contains(const Value& tree, const Value& leaf);
// The text form: "null" for undefined; not meant to be parsed back.
Value zq_input_leaf_print(CInstance* self, CInstance* other, const Value& leaf);

}  // namespace ksl
