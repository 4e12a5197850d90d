#pragma once
// The value operators of compiled scripts, for operands whose kind is known
// only at run time. Compound forms change the left value in place; the
// two-operand forms write a new value into a destination, which must hold a
// valid value (it is released first) and may be one of the operands.

#include <cmath>
#include <cstdint>

#include "Code/ScriptValue.h"

struct TextBuilder;

// ---- The general routines -------------------------------------------------------
// Every kind pair; the inline forms below send everything but two Reals here.

void ScriptValue_AddAssignGeneral(ScriptValue* left, ScriptValue* right);
void ScriptValue_SubAssignGeneral(ScriptValue* left, ScriptValue* right);
void ScriptValue_MulAssignGeneral(ScriptValue* left, ScriptValue* right);
void ScriptValue_DivAssignGeneral(ScriptValue* left, ScriptValue* right);
void ScriptValue_ModAssignGeneral(ScriptValue* left, ScriptValue* right);
void ScriptValue_OrAssignInt64(ScriptValue* left, int64_t n);  // "|="

ScriptValue* ScriptValue_PostStepGeneral(ScriptValue* result, ScriptValue* v, int delta);

ScriptValue* ScriptValue_AddGeneral(ScriptValue* dst, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_SubGeneral(ScriptValue* dst, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_MulGeneral(ScriptValue* dst, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_DivGeneral(ScriptValue* dst, ScriptValue* left, ScriptValue* right);
// Value with a number; the number is taken as a Real.
ScriptValue* ScriptValue_AddRealGeneral(ScriptValue* dst, ScriptValue* left, double n);
ScriptValue* ScriptValue_SubRealGeneral(ScriptValue* dst, ScriptValue* left, double n);
ScriptValue* ScriptValue_MulRealGeneral(ScriptValue* dst, ScriptValue* left, double n);
ScriptValue* ScriptValue_DivRealGeneral(ScriptValue* dst, ScriptValue* left, double n);
// Number with a value.
ScriptValue* ScriptValue_RealAddGeneral(ScriptValue* dst, double n, ScriptValue* right);
ScriptValue* ScriptValue_RealSubGeneral(ScriptValue* dst, double n, ScriptValue* right);
ScriptValue* ScriptValue_RealMulGeneral(ScriptValue* dst, double n, ScriptValue* right);
ScriptValue* ScriptValue_RealDivGeneral(ScriptValue* dst, double n, ScriptValue* right);

// ---- What compiled code calls ----------------------------------------------------------
// Two Reals, nearly every operation of game code, are done inline with the
// very bits the general routines give (same operation, same operand order,
// the left operand's flags kept); any other pair goes to the general routine.

// fmod's remainder (exact, with the dividend's sign). Whole numbers that fit
// 32 bits take the integer divider, much quicker than the library's fmod;
// a zero remainder of a negative dividend (or of -0) is -0, as fmod's, so
// that -7 mod 7 stays -0 (any other remainder has the dividend's sign
// already: a test there costs less than copying the sign). Anything else (fractions,
// infinities, NaN, a zero divisor, huge values) goes to fmod. Always
// inlined, so that a divisor the compiler knows (a literal of the script)
// is truncated while compiling and its remainder becomes a multiplication.
[[gnu::always_inline]] inline double Real_Mod(double a, double b) {
    // The truncation gives INT32_MIN for NaN and anything out of range,
    // which the checks turn away (the dividend INT32_MIN too: it could meet -1).
    const bool known = __builtin_constant_p(b) && b > -2147483649.0 && b < 2147483648.0;
    const int32_t ia = Real_TruncateInt32(a), ib = known ? static_cast<int32_t>(b) : Real_TruncateInt32(b);
    if (ia == a && ib == b && ib != 0 && ia != INT32_MIN) [[likely]] {
        const int32_t r = ia % ib;
        return r != 0 || !std::signbit(a) ? static_cast<double>(r) : -0.0;
    }
    return std::fmod(a, b);
}

// a + b and a * b with the NaN of two NaN operands settled: the first
// operand's, quieted. A compiler may swap the operands of a commutative
// operation, and did so differently in different routines.
double Real_QuietNaNOf(double a, double b, double result);
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
// The processor's own rule is exactly that, once the operand order is
// pinned: one instruction, and no call whose registers a loop must save.
inline double Real_Add(double a, double b) {
    asm("addsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
inline double Real_Mul(double a, double b) {
    asm("mulsd %1, %0" : "+x"(a) : "x"(b));
    return a;
}
#else
// Elsewhere the rare case is decided out of line, the same in every routine.
inline double Real_Add(double a, double b) {
    const double d = a + b;
    return d == d ? d : Real_QuietNaNOf(a, b, d);
}
inline double Real_Mul(double a, double b) {
    const double d = a * b;
    return d == d ? d : Real_QuietNaNOf(a, b, d);
}
#endif

inline bool ScriptValue_BothReal(const ScriptValue* a, const ScriptValue* b) {
    return a->kind == ValueKind::Real && b->kind == ValueKind::Real;
}

// A Real result in dst, carrying the flags a copy of the left operand would.
// A destination that holds something is released out of line: a result kept
// across that call would live in a general register on the common path too.
ScriptValue* ScriptValue_PutRealReleasing(ScriptValue* dst, double d, uint32_t leftFlags);
inline ScriptValue* ScriptValue_PutReal(ScriptValue* dst, double d, uint32_t leftFlags) {
    if (ScriptValue_NeedsRelease(dst)) return ScriptValue_PutRealReleasing(dst, d, leftFlags);
    dst->real = d;
    dst->flags = leftFlags & ~VALUE_FLAG_OWNED;
    dst->kind = ValueKind::Real;
    return dst;
}

inline void ScriptValue_AddAssign(ScriptValue* left, ScriptValue* right) {  // "+="
    if (ScriptValue_BothReal(left, right)) left->real = Real_Add(left->real, right->real);
    else ScriptValue_AddAssignGeneral(left, right);
}
inline void ScriptValue_SubAssign(ScriptValue* left, ScriptValue* right) {  // "-="
    if (ScriptValue_BothReal(left, right)) left->real -= right->real;
    else ScriptValue_SubAssignGeneral(left, right);
}
inline void ScriptValue_MulAssign(ScriptValue* left, ScriptValue* right) {  // "*="
    if (ScriptValue_BothReal(left, right)) left->real = Real_Mul(left->real, right->real);
    else ScriptValue_MulAssignGeneral(left, right);
}
inline void ScriptValue_DivAssign(ScriptValue* left, ScriptValue* right) {  // "/="
    if (ScriptValue_BothReal(left, right)) left->real /= right->real;
    else ScriptValue_DivAssignGeneral(left, right);
}
inline void ScriptValue_ModAssign(ScriptValue* left, ScriptValue* right) {  // "%="
    if (ScriptValue_BothReal(left, right)) left->real = Real_Mod(left->real, right->real);
    else ScriptValue_ModAssignGeneral(left, right);
}

// The result receives the old value; the value then changes by one.
inline ScriptValue* ScriptValue_PostStep(ScriptValue* result, ScriptValue* v, int delta) {
    if (v->kind != ValueKind::Real) return ScriptValue_PostStepGeneral(result, v, delta);
    const double old = v->real;
    const uint32_t flags = v->flags;
    v->real = old + delta;
    return ScriptValue_PutReal(result, old, flags);
}
inline ScriptValue* ScriptValue_PostIncrement(ScriptValue* result, ScriptValue* v) { return ScriptValue_PostStep(result, v, 1); }
inline ScriptValue* ScriptValue_PostDecrement(ScriptValue* result, ScriptValue* v) { return ScriptValue_PostStep(result, v, -1); }

inline ScriptValue* ScriptValue_Add(ScriptValue* dst, ScriptValue* l, ScriptValue* r) {
    return ScriptValue_BothReal(l, r) ? ScriptValue_PutReal(dst, Real_Add(l->real, r->real), l->flags) : ScriptValue_AddGeneral(dst, l, r);
}
inline ScriptValue* ScriptValue_Sub(ScriptValue* dst, ScriptValue* l, ScriptValue* r) {
    return ScriptValue_BothReal(l, r) ? ScriptValue_PutReal(dst, l->real - r->real, l->flags) : ScriptValue_SubGeneral(dst, l, r);
}
inline ScriptValue* ScriptValue_Mul(ScriptValue* dst, ScriptValue* l, ScriptValue* r) {
    return ScriptValue_BothReal(l, r) ? ScriptValue_PutReal(dst, Real_Mul(l->real, r->real), l->flags) : ScriptValue_MulGeneral(dst, l, r);
}
inline ScriptValue* ScriptValue_Div(ScriptValue* dst, ScriptValue* l, ScriptValue* r) {
    return ScriptValue_BothReal(l, r) ? ScriptValue_PutReal(dst, l->real / r->real, l->flags) : ScriptValue_DivGeneral(dst, l, r);
}

// Value with a number.
inline ScriptValue* ScriptValue_AddReal(ScriptValue* dst, ScriptValue* l, double n) {
    return l->kind == ValueKind::Real ? ScriptValue_PutReal(dst, Real_Add(l->real, n), l->flags) : ScriptValue_AddRealGeneral(dst, l, n);
}
inline ScriptValue* ScriptValue_AddFloat(ScriptValue* dst, ScriptValue* l, float n) { return ScriptValue_AddReal(dst, l, n); }
inline ScriptValue* ScriptValue_AddInt(ScriptValue* dst, ScriptValue* l, int32_t n) { return ScriptValue_AddReal(dst, l, n); }
inline ScriptValue* ScriptValue_SubReal(ScriptValue* dst, ScriptValue* l, double n) {
    return l->kind == ValueKind::Real ? ScriptValue_PutReal(dst, l->real - n, l->flags) : ScriptValue_SubRealGeneral(dst, l, n);
}
inline ScriptValue* ScriptValue_SubInt(ScriptValue* dst, ScriptValue* l, int32_t n) { return ScriptValue_SubReal(dst, l, n); }
inline ScriptValue* ScriptValue_MulReal(ScriptValue* dst, ScriptValue* l, double n) {
    return l->kind == ValueKind::Real ? ScriptValue_PutReal(dst, Real_Mul(l->real, n), l->flags) : ScriptValue_MulRealGeneral(dst, l, n);
}
inline ScriptValue* ScriptValue_MulInt(ScriptValue* dst, ScriptValue* l, int32_t n) { return ScriptValue_MulReal(dst, l, n); }
inline ScriptValue* ScriptValue_DivReal(ScriptValue* dst, ScriptValue* l, double n) {
    return l->kind == ValueKind::Real ? ScriptValue_PutReal(dst, l->real / n, l->flags) : ScriptValue_DivRealGeneral(dst, l, n);
}

// Number with a value: the result is always a Real.
inline ScriptValue* ScriptValue_RealAdd(ScriptValue* dst, double n, ScriptValue* r) {
    return r->kind == ValueKind::Real ? ScriptValue_PutReal(dst, Real_Add(n, r->real), 0) : ScriptValue_RealAddGeneral(dst, n, r);
}
inline ScriptValue* ScriptValue_IntAdd(ScriptValue* dst, int32_t n, ScriptValue* r) { return ScriptValue_RealAdd(dst, n, r); }
inline ScriptValue* ScriptValue_RealSub(ScriptValue* dst, double n, ScriptValue* r) {
    return r->kind == ValueKind::Real ? ScriptValue_PutReal(dst, n - r->real, 0) : ScriptValue_RealSubGeneral(dst, n, r);
}
inline ScriptValue* ScriptValue_IntSub(ScriptValue* dst, int32_t n, ScriptValue* r) { return ScriptValue_RealSub(dst, n, r); }
inline ScriptValue* ScriptValue_RealMul(ScriptValue* dst, double n, ScriptValue* r) {
    return r->kind == ValueKind::Real ? ScriptValue_PutReal(dst, Real_Mul(n, r->real), 0) : ScriptValue_RealMulGeneral(dst, n, r);
}
inline ScriptValue* ScriptValue_IntMul(ScriptValue* dst, int32_t n, ScriptValue* r) { return ScriptValue_RealMul(dst, n, r); }
inline ScriptValue* ScriptValue_RealDiv(ScriptValue* dst, double n, ScriptValue* r) {
    return r->kind == ValueKind::Real ? ScriptValue_PutReal(dst, n / r->real, 0) : ScriptValue_RealDivGeneral(dst, n, r);
}

// "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)".
void ScriptValue_ReportOperatorTypeError(const char* op, ScriptValue* left, ScriptValue* right);

// Appends the value's text to a builder.
void TextBuilder_AppendValue(TextBuilder* builder, ScriptValue* v);
