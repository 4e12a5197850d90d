#pragma once
// The numeric built-ins (kind tests, arrays, random numbers, rounding,
// trigonometry, geometry, aggregates) and the plain functions compiled code
// calls directly. Math_RegisterFunctions also registers the string family.

#include <cstdint>

#include "Code/ScriptValue.h"

double Math_Random(double x);
double Math_RandomRange(double a, double b);
// 63 random bits modulo |m|, with the sign of m (m is never 0 here).
int64_t Math_RandomInt64(int64_t m);
int64_t Math_IRandom(int32_t n);
int64_t Math_IRandomRange(int32_t a, int32_t b);
double Math_Abs(double x);
double Math_Sign(double x);
double Math_Cos(double radians);
double Math_DegToRad(double degrees);
float Math_PointDirection(float x1, float y1, float x2, float y2);
float Math_LengthdirX(float length, float direction);
float Math_LengthdirY(float length, float direction);
void Math_MinOfValues(ScriptValue* result, int count, ScriptValue** values);
void Math_MaxOfValues(ScriptValue* result, int count, ScriptValue** values);
void Math_ChooseValue(ScriptValue* result, int count, ScriptValue** values);
float Math_FloorF(float x);
float Math_FmodF(float a, float b);

void Math_RegisterFunctions();
