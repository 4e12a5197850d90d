#pragma once
// Conventions shared by the built-in variables' getters and setters: how a
// number is read from an assigned value, rounding halves to even, the two
// truth rules and the array-index clamp.

#include <cmath>

#include "Code/ScriptValue.h"

namespace builtinvar {

// A Real is used directly; anything else goes through the value conversion.
// An array gives its first element, which is only read (never created).
inline double Number(const ScriptValue* v) {
    if (v->kind == ValueKind::Real) return v->real;
    if (v->kind == ValueKind::Array) {
        const ScriptArray* a = v->arr;
        if (!a || a->rowCount < 1 || a->rows[0].length < 1) return 0;
        return Number(&a->rows[0].values[0]);
    }
    ScriptValue copy = *v;
    return ScriptValue_ToReal(&copy);
}
inline float Single(const ScriptValue* v) { return (float)Number(v); }
inline double RoundHalfEven(double d) { return std::nearbyint(d); }
// Rounded to an integer field, through the engine's truncation of reals
// (NaN and what no int32 holds give its most negative value).
inline int32_t RoundInt32(double d) { return Real_TruncateInt32(RoundHalfEven(d)); }
// "At least one": the rounded value is above 0.5.
inline bool AtLeastOne(const ScriptValue* v) { return RoundHalfEven(Number(v)) > 0.5; }
// Getters write numbers without releasing what the out value held.
inline void PutReal(ScriptValue* out, double d) { ScriptValue_InitReal(out, d); }
// An array variable of n elements: an index outside them means element 0.
inline int ClampIndex(int index, int n) { return index < 0 || index >= n ? 0 : index; }

}  // namespace builtinvar
