#pragma once
// The value operators of compiled scripts, for operands whose kind is known
// only at run time. Compound forms change the left value in place; the
// two-operand forms write a new value into a destination, which must hold a
// valid value (it is released first) and may be one of the operands.

#include <cstdint>

#include "Code/ScriptValue.h"

struct TextBuilder;

void ScriptValue_AddAssign(ScriptValue* left, ScriptValue* right);  // "+="
void ScriptValue_SubAssign(ScriptValue* left, ScriptValue* right);  // "-="
void ScriptValue_MulAssign(ScriptValue* left, ScriptValue* right);  // "*="
void ScriptValue_DivAssign(ScriptValue* left, ScriptValue* right);  // "/="
void ScriptValue_ModAssign(ScriptValue* left, ScriptValue* right);  // "%="
void ScriptValue_OrAssignInt64(ScriptValue* left, int64_t n);       // "|="

// The result receives the old value; the value then changes by one.
ScriptValue* ScriptValue_PostIncrement(ScriptValue* result, ScriptValue* v);
ScriptValue* ScriptValue_PostDecrement(ScriptValue* result, ScriptValue* v);

ScriptValue* ScriptValue_Add(ScriptValue* dst, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_Sub(ScriptValue* dst, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_Mul(ScriptValue* dst, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_Div(ScriptValue* dst, ScriptValue* left, ScriptValue* right);

// Value with a number.
ScriptValue* ScriptValue_AddReal(ScriptValue* dst, ScriptValue* left, double n);
ScriptValue* ScriptValue_AddFloat(ScriptValue* dst, ScriptValue* left, float n);
ScriptValue* ScriptValue_AddInt(ScriptValue* dst, ScriptValue* left, int32_t n);
ScriptValue* ScriptValue_SubReal(ScriptValue* dst, ScriptValue* left, double n);
ScriptValue* ScriptValue_SubInt(ScriptValue* dst, ScriptValue* left, int32_t n);
ScriptValue* ScriptValue_MulReal(ScriptValue* dst, ScriptValue* left, double n);
ScriptValue* ScriptValue_MulInt(ScriptValue* dst, ScriptValue* left, int32_t n);
ScriptValue* ScriptValue_DivReal(ScriptValue* dst, ScriptValue* left, double n);

// Number with a value: the result is always a Real.
ScriptValue* ScriptValue_RealAdd(ScriptValue* dst, double n, ScriptValue* right);
ScriptValue* ScriptValue_IntAdd(ScriptValue* dst, int32_t n, ScriptValue* right);
ScriptValue* ScriptValue_RealSub(ScriptValue* dst, double n, ScriptValue* right);
ScriptValue* ScriptValue_IntSub(ScriptValue* dst, int32_t n, ScriptValue* right);
ScriptValue* ScriptValue_RealMul(ScriptValue* dst, double n, ScriptValue* right);
ScriptValue* ScriptValue_IntMul(ScriptValue* dst, int32_t n, ScriptValue* right);
ScriptValue* ScriptValue_RealDiv(ScriptValue* dst, double n, ScriptValue* right);

// "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)".
void ScriptValue_ReportOperatorTypeError(const char* op, ScriptValue* left, ScriptValue* right);

// Appends the value's text to a builder.
void TextBuilder_AppendValue(TextBuilder* builder, ScriptValue* v);
