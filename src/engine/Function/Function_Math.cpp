// The numeric built-ins. Trigonometry, distances, directions and angle
// differences compute in single precision with pi as the single-precision
// value, as the game's arithmetic expects; everything else in double.
#include "Function/Function_Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Code/BuiltinArgs.h"
#include "Code/Console.h"
#include "Code/BuiltinTable.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Function/Function_String.h"
#include "Platform/MemoryManager.h"
#include "Platform/Random.h"
#include "Platform/Timing.h"

// Gives every built-in here the one signature the registration tables need, with the names
// `result`, `argc` and `arg` ready for the body. The [[maybe_unused]] marks keep bodies that read
// only some of them free of warnings.
#define MATH_BUILTIN(name)                                                                           \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,                \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] ScriptValue* arg)

namespace {

// The literal is rounded to single precision, about 3.1415927410, and kPiSingle widens that
// rounded value without restoring the lost digits. So degtorad(180) gives 3.1415927410 in double,
// not 3.1415926536.
constexpr float kPiF = 3.14159265358979f;
constexpr double kPiSingle = double(kPiF);

// Clears the residue that single-precision pi leaves: sin of 180 degrees comes out near 1e-7 and
// is returned as 0. NaN fails the comparison and passes through.
float Snap(float r) { return std::fabs(r) < 0.00001f ? 0.0f : r; }
float ToRadiansF(float degrees) { return degrees * kPiF / 180.0f; }
float ToDegreesF(float radians) { return radians * 180.0f / kPiF; }

// Integer-close results of lengthdir lose their rounding noise.
float CutToInteger(float r) { return std::fabs(r - std::trunc(r)) < 0.0001f ? std::trunc(r) : r; }

void MathReal(ScriptValue* result, double d) { ScriptValue_SetReal(result, d); }

// Tests the kind and the pointer together, so callers may read `arr` straight after it.
bool IsArray(const ScriptValue* v) { return v->kind == ValueKind::Array && v->arr; }

// ---- Kind tests -------------------------------------------------------------------------

template <ValueKind K>
MATH_BUILTIN(F_IsKind) {
    // The kind must match exactly: an Int32 value is not is_real, although it is a number. The
    // answer is stored as a real 0 or 1, not as a Bool.
    MathReal(result, uint32_t(arg[0].kind) == uint32_t(K));
}

MATH_BUILTIN(F_Typeof) { ScriptValue_SetString(result, ValueKind_Name(&arg[0])); }

// ---- Arrays -----------------------------------------------------------------------------

MATH_BUILTIN(F_ArrayLength1D) {
    // Looks at row 0 only; a value that is no array, or an array without rows, has length 0.
    bool rows = IsArray(&arg[0]) && arg[0].arr->rowCount > 0;
    MathReal(result, rows ? arg[0].arr->rows[0].length : 0);
}

MATH_BUILTIN(F_ArrayLength2D) {
    int32_t row = Arg_GetInt32(arg, 1);
    // Both ends of the row are checked before it is used as an index, so a negative or too large
    // row gives 0 rather than an error.
    bool exists = IsArray(&arg[0]) && row >= 0 && row < arg[0].arr->rowCount;
    MathReal(result, exists ? arg[0].arr->rows[row].length : 0);
}

MATH_BUILTIN(F_ArrayHeight2D) { MathReal(result, IsArray(&arg[0]) ? arg[0].arr->rowCount : 0); }

MATH_BUILTIN(F_ArrayGet) {
    if (!IsArray(&arg[0])) return;
    if (!ScriptValue_GetIndexed(result, &arg[0], Arg_GetInt32(arg, 1))) {
        // The failed lookup leaves the row, column and bounds it tried in ArrayIndexError, which
        // is read at once for the message.
        const ArrayIndexErrorInfo& e = ArrayIndexError;
        Error_Runtime("array_get :: Index [%d,%d] out of range [%d,%d]", e.row, e.column, e.rowCount, e.rowLength);
    }
}

// The shared checks of the setters; false after the fatal report.
bool CheckSet(int argc, ScriptValue* arg, int wanted, bool twoD) {
    // The count is tested first, so arg[0] is looked at only when the arguments are known to be
    // there.
    if (argc != wanted) {
        Error_Runtime(twoD ? "array_set_2d :: takes 4 arguments" : "array_set :: takes 3 arguments");
        return false;
    }
    if (!IsArray(&arg[0])) {
        Error_Runtime(twoD ? "array_set_2d :: argument 0 is not an array" : "array_set :: argument 0 is not an array");
        return false;
    }
    return true;
}

// The value is copied first: it may be an element of the array it goes into.
void Store(ScriptValue* arrayValue, const ScriptValue* value, int32_t index) {
    ScriptValue copy;
    ScriptValue_CopyNew(&copy, value);
    ScriptArray_SetElement(arrayValue, &copy, index);
    ScriptValue_Free(&copy);
}

// The index goes through unchanged, in the same packed form the 2D setters build with Packed, so
// row * ARRAY_ROW_STRIDE + column reaches a later row from here too.
MATH_BUILTIN(F_ArraySet) {
    if (CheckSet(argc, arg, 3, false)) Store(&arg[0], &arg[2], Arg_GetInt32(arg, 1));
}

// Like ++x in an expression: the element is stored first and the result is the new value, taken
// from the argument rather than read back from the array.
MATH_BUILTIN(F_ArraySetPre) {
    if (!CheckSet(argc, arg, 3, false)) return;
    Store(&arg[0], &arg[2], Arg_GetInt32(arg, 1));
    ScriptValue_Assign(result, &arg[2]);
}

// Like x++ in an expression: the result is the element as it was, so the lookup has to come before
// the store overwrites it.
MATH_BUILTIN(F_ArraySetPost) {
    int32_t index = Arg_GetInt32(arg, 1);
    ScriptValue_GetIndexed(result, &arg[0], index);
    if (IsArray(&arg[0])) Store(&arg[0], &arg[2], index);
}

// Folds row and column into the single index the array calls take: row 2, column 5 becomes 2 *
// ARRAY_ROW_STRIDE + 5. The product is formed in 64 bits, so a large row cannot overflow a signed
// 32-bit multiplication before the final cut to 32 bits.
int32_t Packed(ScriptValue* arg) {
    return int32_t(int64_t(Arg_GetInt32(arg, 1)) * ARRAY_ROW_STRIDE + Arg_GetInt32(arg, 2));
}

MATH_BUILTIN(F_ArrayGet2D) {
    // With a wrong count or no array, `result` is left as the caller set it. Unlike array_get, a
    // failed lookup below raises no message either.
    if (argc != 3 || !IsArray(&arg[0])) return;
    ScriptValue_GetIndexed(result, &arg[0], Packed(arg));
}

MATH_BUILTIN(F_ArraySet2D) {
    if (CheckSet(argc, arg, 4, true)) Store(&arg[0], &arg[3], Packed(arg));
}

MATH_BUILTIN(F_ArraySet2DPre) {
    if (!CheckSet(argc, arg, 4, true)) return;
    Store(&arg[0], &arg[3], Packed(arg));
    ScriptValue_Assign(result, &arg[3]);
}

MATH_BUILTIN(F_ArraySet2DPost) {
    if (!CheckSet(argc, arg, 4, true)) return;
    // Packed once and used for both the read of the old value and the store, which must stay in
    // this order for the result to be the old element.
    int32_t index = Packed(arg);
    ScriptValue_GetIndexed(result, &arg[0], index);
    Store(&arg[0], &arg[3], index);
}

MATH_BUILTIN(F_ArrayEquals) {
    if (argc != 2) return Error_Runtime("array_equals :: takes 2 arguments");
    if (!IsArray(&arg[0])) return Error_Runtime("array_equals :: argument 0 is not an array");
    if (!IsArray(&arg[1])) return Error_Runtime("array_equals :: argument 1 is not an array");
    const ScriptArray* a = arg[0].arr;
    const ScriptArray* b = arg[1].arr;
    // Row counts come first, then each row's length, then its values, so `b` is never indexed past
    // its own bounds. `equal` also sits in both loop conditions and ends them at the first
    // difference. Two arrays without rows are equal.
    bool equal = a->rowCount == b->rowCount;
    for (int32_t r = 0; equal && r < a->rowCount; ++r) {
        const ArrayRow& ra = a->rows[r];
        const ArrayRow& rb = b->rows[r];
        equal = ra.length == rb.length;
        // Elements are compared with the current MathEpsilon, so math_set_epsilon also changes
        // which arrays count as equal.
        for (int32_t c = 0; equal && c < ra.length; ++c)
            equal = ScriptValue_Compare(&ra.values[c], &rb.values[c], MathEpsilon) == 0;
    }
    ScriptValue_SetBool(result, equal);
}

// The most elements array_create makes, as many as the largest list holds:
// a script's size (1e9) would ask for gigabytes and end the game for want
// of memory. Past it the array stays empty, and the console says so.
constexpr int32_t kArrayCreateMost = int32_t(1) << 26;

MATH_BUILTIN(F_ArrayCreate) {
    int32_t size = argc >= 1 ? Arg_GetInt32(arg, 0) : 0;
    // `result` may still hold a value, which is released before its fields are overwritten. The
    // array is attached before the size is looked at, so every early return below still hands the
    // script a valid array with no rows.
    ScriptValue_Free(result);
    result->kind = ValueKind::Array;
    result->flags = 0;
    result->arr = ScriptArray_Create(result);
    if (size > kArrayCreateMost) {
        g_OutputConsole.Output("array_create: %d elements asked for, more than the %d an array may hold\n", size,
                               kArrayCreateMost);
        return;
    }
    if (size <= 0) return;
    ScriptArray* a = result->arr;
    a->rows = static_cast<ArrayRow*>(MemAlloc(sizeof(ArrayRow)));
    a->rowCount = 1;
    a->rows[0].length = size;
    a->rows[0].values = static_cast<ScriptValue*>(MemAlloc(sizeof(ScriptValue) * size_t(size)));
    // The slots are fresh memory with no old value to release, so each is filled by
    // ScriptValue_CopyNew and not by an assignment.
    if (argc >= 2)
        for (int32_t i = 0; i < size; ++i) ScriptValue_CopyNew(&a->rows[0].values[i], &arg[1]);
}

MATH_BUILTIN(F_ArrayCopy) {
    if (argc != 5) return Error_Runtime("array_copy :: takes 5 arguments");
    if (!IsArray(&arg[0])) return Error_Runtime("array_copy :: argument 0 is not an array");
    if (!IsArray(&arg[2])) return Error_Runtime("array_copy :: argument 2 is not an array");
    // The destination and its index come before the source and its index. A zero or negative
    // length makes the loop below run no times.
    int32_t di = Arg_GetInt32(arg, 1), si = Arg_GetInt32(arg, 3), length = Arg_GetInt32(arg, 4);
    // From the highest index down, so overlapping ranges of one array copy right.
    for (int32_t k = length - 1; k >= 0; --k) {
        // A source index without an element is skipped, and the destination slot for it keeps what
        // it had.
        if (ScriptValue* element = Arg_GetArrayElement(&arg[2], si + k)) Store(&arg[0], element, di + k);
    }
}

// ---- Random -----------------------------------------------------------------------------

MATH_BUILTIN(F_Random) { MathReal(result, Math_Random(Arg_GetReal(arg, 0))); }

MATH_BUILTIN(F_RandomRange) { MathReal(result, Math_RandomRange(Arg_GetReal(arg, 0), Arg_GetReal(arg, 1))); }

// 0 to n inclusive (n to 0 when negative).
// 0 to n inclusive; at the ends of the 64-bit range the bound is n itself.
int64_t IRandom(int64_t n) {
    // At these two ends n - 1 or n + 1 would overflow. Elsewhere the bound moves one step away
    // from zero because Math_RandomInt64 excludes it: 5 asks for 6 and gives 0 to 5, while -5 asks
    // for -6 and gives 0 to -5.
    if (n == INT64_MIN || n == INT64_MAX) return Math_RandomInt64(n);
    return Math_RandomInt64(n < 0 ? n - 1 : n + 1);
}

// a to b inclusive, in either order. The span is counted unsigned: ends
// far apart (-2^63 and 2^63) stay within it.
int64_t IRandomRange(int64_t a, int64_t b) {
    const uint64_t span = a > b ? uint64_t(a) - uint64_t(b) : uint64_t(b) - uint64_t(a);
    // For 3 and 7 the span is 4, so m is 5 and the draw is 0 to 4. A span of INT64_MAX or more has
    // no signed successor, so m stops at INT64_MAX.
    const int64_t m = span >= uint64_t(INT64_MAX) ? INT64_MAX : int64_t(span + 1);
    // The sum is unsigned so that a negative lower end wraps instead of overflowing: -3 plus a
    // draw of 4 goes through 2^64 and comes out as 1.
    return int64_t(uint64_t(std::min(a, b)) + uint64_t(Math_RandomInt64(m)));
}

MATH_BUILTIN(F_IRandom) { MathReal(result, double(IRandom(Arg_GetInt64(arg, 0)))); }

MATH_BUILTIN(F_IRandomRange) { MathReal(result, double(IRandomRange(Arg_GetInt64(arg, 0), Arg_GetInt64(arg, 1)))); }

MATH_BUILTIN(F_RandomUseOldVersion) {
    Random_SelectVersion(Arg_GetInt32(arg, 0) > 0);
    MathReal(result, 0);
}

MATH_BUILTIN(F_RandomSetSeed) {
    // Read as unsigned and then reinterpreted, so seeds from 0 to 4294967295 all keep their 32
    // bits; random_get_seed casts back and therefore never reports a negative seed.
    Random_SetSeed(int32_t(Arg_GetUInt32(arg, 0)));
    MathReal(result, 0);
}

MATH_BUILTIN(F_RandomGetSeed) { MathReal(result, double(uint32_t(Random_GetSeed()))); }

MATH_BUILTIN(F_Randomize) {
    // A g_RandomizeClock of 0 or more stands in for the real clock, which makes the seed
    // repeatable; a negative one selects the running time plus the start stamp.
    uint64_t t = g_RandomizeClock >= 0 ? uint64_t(g_RandomizeClock)
                                       : uint64_t(Timing_NowMicros()) + uint64_t(Timing_StartStamp());
    uint32_t low = uint32_t(t), high = uint32_t(t >> 32);
    // Folds the 64-bit time into 32 bits and copies the fast-changing low bits into the upper
    // half. A time of 3 gives 3 ^ 0 ^ 196608 = 196611 and a time of 4 gives 262148, so
    // neighbouring times yield seeds far apart.
    uint32_t seed = (high + low) ^ (uint32_t(t >> 16) & 0xFFFF) ^ (low << 16);
    Random_SetSeed(int32_t(seed));
    // The seed is also the result, so a script can keep it and replay the same sequence with
    // random_set_seed.
    MathReal(result, double(seed));
}

// ---- Rounding, powers, logarithms -------------------------------------------------------

template <double (*F)(double)>
MATH_BUILTIN(F_Unary) {
    // The wrapped function is a template argument, so every table entry that names another
    // function gets a built-in of its own, and a new one-argument function needs only a table
    // entry.
    MathReal(result, F(Arg_GetReal(arg, 0)));
}

double Round(double x) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(x);
    // A result must fit a signed 32-bit integer; anything beyond, such as 3e9, gives -2147483648.
    // NaN fails both comparisons and gives the same.
    return r >= -2147483648.0 && r <= 2147483647.0 ? r : -2147483648.0;
}
// The fraction keeps the sign of x: -1.25 gives -0.25.
double Frac(double x) { return x - std::trunc(x); }
double Sqr(double x) { return x * x; }
double Ln(double x) { return std::log(x); }
double Log2(double x) { return std::log(x) / std::log(2.0); }
double DegToRad(double x) { return x * kPiSingle / 180.0; }
double RadToDeg(double x) { return x * 180.0 / kPiSingle; }

MATH_BUILTIN(F_Sqrt) {
    double x = Arg_GetReal(arg, 0);
    // NaN is not below 0, so it passes this test and comes back as NaN without a report.
    if (x < 0) {
        Error_ReportRuntime("Cannot apply sqrt to negative number.", false);
        MathReal(result, 0);
        return;
    }
    MathReal(result, std::sqrt(x));
}

MATH_BUILTIN(F_Power) { MathReal(result, std::pow(Arg_GetReal(arg, 0), Arg_GetReal(arg, 1))); }
// Argument 0 is the base and argument 1 the value: logn(2, 8) is ln 8 / ln 2 = 3.
MATH_BUILTIN(F_Logn) { MathReal(result, std::log(Arg_GetReal(arg, 1)) / std::log(Arg_GetReal(arg, 0))); }

// ---- Trigonometry -----------------------------------------------------------------------

template <float (*F)(float)>
MATH_BUILTIN(F_TrigF) {
    // The argument is narrowed to single precision before the call and the result is snapped after
    // it, so sin, cos, tan and arctan, in radians or degrees, share the same zero threshold.
    MathReal(result, Snap(F(Arg_GetFloat(arg, 0))));
}

float DSin(float x) { return std::sin(ToRadiansF(x)); }
float DCos(float x) { return std::cos(ToRadiansF(x)); }
float DTan(float x) { return std::tan(ToRadiansF(x)); }
float ATan(float x) { return std::atan(x); }
float DATan(float x) { return ToDegreesF(std::atan(x)); }
float SinF(float x) { return std::sin(x); }
float CosF(float x) { return std::cos(x); }
float TanF(float x) { return std::tan(x); }

// arcsin and arccos, in radians or degrees; outside -1..1 a report and 0.
void InverseTrig(ScriptValue* result, ScriptValue* arg, bool sine, bool degrees) {
    float x = Arg_GetFloat(arg, 0);
    // The range is tested after narrowing, so 1.00000001 has already become 1 and is accepted. NaN
    // passes both comparisons and returns as NaN.
    if (x < -1.0f || x > 1.0f) {
        Error_ReportRuntime(sine ? "Error in function arcsin()." : "Error in function arccos().", false);
        MathReal(result, 0);
        return;
    }
    float r = sine ? std::asin(x) : std::acos(x);
    // Snapping follows the conversion, so the threshold applies in the unit the script receives.
    MathReal(result, Snap(degrees ? ToDegreesF(r) : r));
}

MATH_BUILTIN(F_ArcSin) { InverseTrig(result, arg, true, false); }
MATH_BUILTIN(F_ArcCos) { InverseTrig(result, arg, false, false); }
MATH_BUILTIN(F_DArcSin) { InverseTrig(result, arg, true, true); }
MATH_BUILTIN(F_DArcCos) { InverseTrig(result, arg, false, true); }

// The vertical part comes first, as in std::atan2: arctan2(1, 0) is a quarter turn, and
// darctan2(1, 0) is 90.
MATH_BUILTIN(F_ArcTan2) { MathReal(result, Snap(std::atan2(Arg_GetFloat(arg, 0), Arg_GetFloat(arg, 1)))); }
MATH_BUILTIN(F_DArcTan2) {
    MathReal(result, Snap(ToDegreesF(std::atan2(Arg_GetFloat(arg, 0), Arg_GetFloat(arg, 1)))));
}

// ---- Geometry ---------------------------------------------------------------------------

MATH_BUILTIN(F_PointDistance) {
    // Arguments are x1, y1, x2, y2: (0, 0, 3, 4) gives 5. Each coordinate is narrowed before the
    // subtraction, so above 16777216 neighbouring whole numbers may become equal.
    float dx = Arg_GetFloat(arg, 2) - Arg_GetFloat(arg, 0);
    float dy = Arg_GetFloat(arg, 3) - Arg_GetFloat(arg, 1);
    MathReal(result, std::sqrt(dx * dx + dy * dy));
}

MATH_BUILTIN(F_PointDistance3D) {
    // The first point takes arguments 0 to 2 and the second 3 to 5.
    float dx = Arg_GetFloat(arg, 3) - Arg_GetFloat(arg, 0);
    float dy = Arg_GetFloat(arg, 4) - Arg_GetFloat(arg, 1);
    float dz = Arg_GetFloat(arg, 5) - Arg_GetFloat(arg, 2);
    MathReal(result, std::sqrt(dx * dx + dy * dy + dz * dz));
}

MATH_BUILTIN(F_PointDirection) {
    MathReal(result, Math_PointDirection(Arg_GetFloat(arg, 0), Arg_GetFloat(arg, 1), Arg_GetFloat(arg, 2),
                                        Arg_GetFloat(arg, 3)));
}

MATH_BUILTIN(F_LengthdirX) { MathReal(result, Math_LengthdirX(Arg_GetFloat(arg, 0), Arg_GetFloat(arg, 1))); }
MATH_BUILTIN(F_LengthdirY) { MathReal(result, Math_LengthdirY(Arg_GetFloat(arg, 0), Arg_GetFloat(arg, 1))); }

MATH_BUILTIN(F_DotProduct) {
    MathReal(result, Arg_GetReal(arg, 0) * Arg_GetReal(arg, 2) + Arg_GetReal(arg, 1) * Arg_GetReal(arg, 3));
}

MATH_BUILTIN(F_DotProduct3D) {
    MathReal(result, Arg_GetReal(arg, 0) * Arg_GetReal(arg, 3) + Arg_GetReal(arg, 1) * Arg_GetReal(arg, 4) +
                        Arg_GetReal(arg, 2) * Arg_GetReal(arg, 5));
}

MATH_BUILTIN(F_DotProductNormalised) {
    double x1 = Arg_GetReal(arg, 0), y1 = Arg_GetReal(arg, 1), x2 = Arg_GetReal(arg, 2), y2 = Arg_GetReal(arg, 3);
    // Only the lengths are rounded to single precision; the dot product and the division stay in
    // double. (0, 2) and (0, 5) give 10 / (2 * 5) = 1. Both vectors need a length above zero,
    // since the division has no guard of its own.
    float l1 = std::sqrt(float(x1 * x1 + y1 * y1)), l2 = std::sqrt(float(x2 * x2 + y2 * y2));
    MathReal(result, (x1 * x2 + y1 * y2) / (double(l1) * double(l2)));
}

MATH_BUILTIN(F_DotProduct3DNormalised) {
    double x1 = Arg_GetReal(arg, 0), y1 = Arg_GetReal(arg, 1), z1 = Arg_GetReal(arg, 2);
    double x2 = Arg_GetReal(arg, 3), y2 = Arg_GetReal(arg, 4), z2 = Arg_GetReal(arg, 5);
    float l1 = std::sqrt(float(x1 * x1 + y1 * y1 + z1 * z1)), l2 = std::sqrt(float(x2 * x2 + y2 * y2 + z2 * z2));
    MathReal(result, (x1 * x2 + y1 * y2 + z1 * z2) / (double(l1) * double(l2)));
}

MATH_BUILTIN(F_AngleDifference) {
    float d = Arg_GetFloat(arg, 0) - Arg_GetFloat(arg, 1);
    // The inner remainder lies between -360 and 360, so adding 540 makes it positive and the outer
    // remainder falls in 0 to 360. Taking off 180 gives the shortest signed turn, from -180 up to
    // but not including 180. For 10 and 350: -340, 200, then 20.
    MathReal(result, Math_FmodF(Math_FmodF(d, 360.0f) + 540.0f, 360.0f) - 180.0f);
}

// ---- Aggregates -------------------------------------------------------------------------

std::vector<ScriptValue*> Pointers(int argc, ScriptValue* arg) {
    // The shared value functions take an array of pointers, so the argument list is turned into
    // one. The pointers refer to `arg` itself, and the vector lives until the end of the call that
    // uses its data(). With no arguments data() may be null, which those functions never read
    // because they test the count first.
    std::vector<ScriptValue*> p;
    for (int i = 0; i < argc; ++i) p.push_back(&arg[i]);
    return p;
}

MATH_BUILTIN(F_Min) { Math_MinOfValues(result, argc, Pointers(argc, arg).data()); }
MATH_BUILTIN(F_Max) { Math_MaxOfValues(result, argc, Pointers(argc, arg).data()); }

MATH_BUILTIN(F_Mean) {
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += Arg_GetReal(arg, i);
    // Without arguments the mean is 0, which also avoids dividing by zero.
    MathReal(result, argc ? sum / argc : 0);
}

MATH_BUILTIN(F_Median) {
    if (argc == 0) return MathReal(result, 0);
    std::vector<double> values;
    for (int i = 0; i < argc; ++i) values.push_back(Arg_GetReal(arg, i));
    // NaN sorts last, so the order is total.
    std::sort(values.begin(), values.end(), [](double a, double b) {
        return std::isnan(b) ? !std::isnan(a) : a < b;
    });
    // An even count takes the upper of the two middle values, not their average: 1, 2, 3, 4 has
    // index 2 and gives 3.
    MathReal(result, values[size_t(argc / 2)]);
}

MATH_BUILTIN(F_Choose) { Math_ChooseValue(result, argc, Pointers(argc, arg).data()); }

MATH_BUILTIN(F_Clamp) {
    double x = Arg_GetReal(arg, 0), lo = Arg_GetReal(arg, 1), hi = Arg_GetReal(arg, 2);
    // The upper limit is applied last and wins when the limits are swapped: clamp(5, 10, 0) goes
    // to 10 and then to 0. For a NaN x, std::max keeps the NaN and std::min then returns `hi`, so
    // the order of the operands matters.
    MathReal(result, std::min(hi, std::max(x, lo)));
}

MATH_BUILTIN(F_Lerp) {
    double a = Arg_GetReal(arg, 0), b = Arg_GetReal(arg, 1), t = Arg_GetReal(arg, 2);
    // `t` is not limited to 0..1, so values outside it extrapolate: lerp(0, 10, 1.5) is 15.
    MathReal(result, a + t * (b - a));
}

MATH_BUILTIN(F_MathSetEpsilon) {
    double x = Arg_GetReal(arg, 0);
    // A value outside 0 up to but not including 1 is ignored, and the old epsilon stays in force.
    if (x < 0 || x >= 1) return;
    // Zero is replaced by a tiny tolerance, so asking for 0 does not make comparisons fully exact.
    MathEpsilon = x == 0 ? 0.00000000001 : x;
}

MATH_BUILTIN(F_MathGetEpsilon) { MathReal(result, MathEpsilon); }

// Shared by min and max. Values are compared as reals, but the winner itself is assigned, so its
// kind is kept. The comparison is strict: the first of equal values wins, and a NaN after the
// first place is never chosen.
void Extreme(ScriptValue* result, int count, ScriptValue** values, bool wantMax) {
    if (count == 0) return MathReal(result, 0);
    int best = 0;
    // Each pointer is passed as an argument list of one, hence index 0.
    double bestValue = Arg_GetReal(values[0], 0);
    for (int i = 1; i < count; ++i) {
        double v = Arg_GetReal(values[i], 0);
        if (wantMax ? v > bestValue : v < bestValue) {
            best = i;
            bestValue = v;
        }
    }
    ScriptValue_Assign(result, values[best]);
}

} // namespace

// ---- Plain functions --------------------------------------------------------------------

double Math_Random(double x) { return Random_Real(x); }

double Math_RandomRange(double a, double b) {
    // The ends may come in either order: for 10 and 4 a draw of 0.5 gives 4 + 0.5 * 6 = 7.
    double lo = std::min(a, b), hi = std::max(a, b);
    return lo + Random_Real(1.0) * (hi - lo);
}

int64_t Math_RandomInt64(int64_t m) {
    // Both draws are made before the bound is looked at, so each call moves the generator on by
    // two, even for a bound of 0. Leaving one out, or swapping low and high, would change every
    // sequence that follows from a given seed.
    uint64_t low = Random_NextUInt32();
    // Dropping the top bit keeps the combined number below 2^63, so the remainder fits a signed
    // 64-bit integer.
    uint64_t high = Random_NextUInt32() & 0x7FFFFFFFu;
    uint64_t r = (high << 32) | low;
    // Negated as unsigned, because -INT64_MIN does not exist as a signed value. The result runs
    // from 0 towards m without reaching it: 6 gives 0 to 5, -6 gives 0 to -5.
    uint64_t magnitude = m < 0 ? uint64_t(0) - uint64_t(m) : uint64_t(m);
    if (magnitude == 0) return 0;
    int64_t v = int64_t(r % magnitude);
    return m < 0 ? -v : v;
}

// The bound is widened to 64 bits on the way in, so the step past INT32_MAX cannot overflow.
int64_t Math_IRandom(int32_t n) { return IRandom(n); }

int64_t Math_IRandomRange(int32_t a, int32_t b) { return IRandomRange(a, b); }

double Math_Abs(double x) { return std::fabs(x); }

double Math_Sign(double x) {
    // NaN is given the sign -1, so the result is one of -1, 0 and 1 for every input.
    if (std::isnan(x) || x < 0) return -1;
    return x == 0 ? 0 : 1;
}

double Math_Cos(double radians) {
    double c = std::cos(radians);
    // The same threshold as Snap, but in double, so the cosine of a quarter turn is exactly 0.
    return std::fabs(c) < 0.00001 ? 0 : c;
}

double Math_DegToRad(double degrees) { return DegToRad(degrees); }

float Math_PointDirection(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    // Vertical directions are answered exactly, and two equal points give 0. With y growing
    // downwards, a positive dy points down and is 270.
    if (dx == 0) return dy > 0 ? 270.0f : (dy < 0 ? 90.0f : 0.0f);
    float a = ToDegreesF(std::atan2(dy, dx));
    // atan2 measures with y up, so the angle is mirrored and brought to a positive turn: from (0,
    // 0) to (1, 1) it is 45 and gives 315, to (1, -1) it is -45 and gives 45.
    return a <= 0 ? -a : 360.0f - a;
}

float Math_LengthdirX(float length, float direction) {
    return CutToInteger(std::cos(ToRadiansF(direction)) * length);
}

float Math_LengthdirY(float length, float direction) {
    // The sign is flipped because y grows downwards, matching Math_PointDirection: length 10 at 90
    // degrees gives -10.
    return CutToInteger(-(std::sin(ToRadiansF(direction)) * length));
}

void Math_MinOfValues(ScriptValue* result, int count, ScriptValue** values) { Extreme(result, count, values, false); }
void Math_MaxOfValues(ScriptValue* result, int count, ScriptValue** values) { Extreme(result, count, values, true); }

void Math_ChooseValue(ScriptValue* result, int count, ScriptValue** values) {
    // This also keeps a count of 0 away from the remainder below.
    if (count <= 0) return MathReal(result, 0);
    // The pass through float is exact up to 16777216. Beyond that it can round up: with 16777220
    // values, index 16777219 becomes 16777220, which the next line pulls back to the last one.
    int index = int(float(Random_NextUInt32() % uint32_t(count)));
    if (index > count - 1) index = count - 1;
    ScriptValue_Assign(result, values[index]);
}

float Math_FloorF(float x) { return std::floor(x); }
float Math_FmodF(float a, float b) { return std::fmod(a, b); }

void Math_RegisterFunctions() {
    // The third field is the argument count. Entries with -1 take a varying number, and their
    // functions look at `argc` themselves; min3 and max3 reuse F_Min and F_Max with a fixed count
    // of 3.
    static const BuiltinSpec kMath[] = {
        {"is_bool", F_IsKind<ValueKind::Bool>, 1}, {"is_real", F_IsKind<ValueKind::Real>, 1},
        {"is_string", F_IsKind<ValueKind::String>, 1}, {"is_array", F_IsKind<ValueKind::Array>, 1},
        {"is_undefined", F_IsKind<ValueKind::Undefined>, 1}, {"is_int32", F_IsKind<ValueKind::Int32>, 1},
        {"is_int64", F_IsKind<ValueKind::Int64>, 1}, {"is_ptr", F_IsKind<ValueKind::Pointer>, 1},
        {"is_vec3", F_IsKind<ValueKind::Vec3>, 1}, {"is_vec4", F_IsKind<ValueKind::Vec4>, 1},
        {"is_matrix", F_IsKind<ValueKind::Mat44>, 1}, {"typeof", F_Typeof, 1},
        {"array_length_1d", F_ArrayLength1D, 1}, {"array_length_2d", F_ArrayLength2D, 2},
        {"array_height_2d", F_ArrayHeight2D, 1}, {"array_get", F_ArrayGet, 2}, {"array_set", F_ArraySet, 3},
        {"array_set_pre", F_ArraySetPre, 3}, {"array_set_post", F_ArraySetPost, 3},
        {"array_get_2D", F_ArrayGet2D, 3}, {"array_set_2D", F_ArraySet2D, 4},
        {"array_set_2D_pre", F_ArraySet2DPre, 4}, {"array_set_2D_post", F_ArraySet2DPost, 4},
        {"array_equals", F_ArrayEquals, 2}, {"array_create", F_ArrayCreate, -1}, {"array_copy", F_ArrayCopy, 5},
        {"random", F_Random, 1}, {"random_range", F_RandomRange, 2}, {"irandom", F_IRandom, 1},
        {"irandom_range", F_IRandomRange, 2}, {"random_use_old_version", F_RandomUseOldVersion, 1},
        {"random_set_seed", F_RandomSetSeed, 1}, {"random_get_seed", F_RandomGetSeed, 0},
        {"randomize", F_Randomize, 0}, {"randomise", F_Randomize, 0}, {"abs", F_Unary<Math_Abs>, 1},
        {"round", F_Unary<Round>, 1}, {"floor", F_Unary<std::floor>, 1}, {"ceil", F_Unary<std::ceil>, 1},
        {"sign", F_Unary<Math_Sign>, 1}, {"frac", F_Unary<Frac>, 1}, {"sqrt", F_Sqrt, 1},
        {"sqr", F_Unary<Sqr>, 1}, {"exp", F_Unary<std::exp>, 1}, {"ln", F_Unary<Ln>, 1},
        {"log2", F_Unary<Log2>, 1}, {"log10", F_Unary<std::log10>, 1}, {"sin", F_TrigF<SinF>, 1},
        {"cos", F_TrigF<CosF>, 1}, {"tan", F_TrigF<TanF>, 1}, {"arcsin", F_ArcSin, 1}, {"arccos", F_ArcCos, 1},
        {"arctan", F_TrigF<ATan>, 1}, {"arctan2", F_ArcTan2, 2}, {"dsin", F_TrigF<DSin>, 1},
        {"dcos", F_TrigF<DCos>, 1}, {"dtan", F_TrigF<DTan>, 1}, {"darcsin", F_DArcSin, 1},
        {"darccos", F_DArcCos, 1}, {"darctan", F_TrigF<DATan>, 1}, {"darctan2", F_DArcTan2, 2},
        {"degtorad", F_Unary<DegToRad>, 1}, {"radtodeg", F_Unary<RadToDeg>, 1}, {"power", F_Power, 2},
        {"logn", F_Logn, 2}, {"min", F_Min, -1}, {"max", F_Max, -1}, {"min3", F_Min, 3}, {"max3", F_Max, 3},
        {"mean", F_Mean, -1}, {"median", F_Median, -1}, {"choose", F_Choose, -1}, {"clamp", F_Clamp, 3},
        {"lerp", F_Lerp, 3},
    };
    for (const BuiltinSpec& r : kMath) {
        // The flag is chosen by function, not by name, so any further name given to F_Clamp or
        // F_Lerp in this table would carry it too.
        bool flagged = r.function == F_Clamp || r.function == F_Lerp;
        Builtin_Register(r.name, r.function, r.argc, flagged ? 1 : 0);
    }
// Turns each entry of STRING_BUILTINS into one registration: the bare name becomes the script
// name, and F_ plus that name must be a declared function.
#define REGISTER_STRING_BUILTIN(name, args) Builtin_Register(#name, F_##name, args, 0);
    STRING_BUILTINS(REGISTER_STRING_BUILTIN)
#undef REGISTER_STRING_BUILTIN
    static const BuiltinSpec kGeometry[] = {
        {"point_distance", F_PointDistance, 4}, {"point_direction", F_PointDirection, 4},
        {"lengthdir_x", F_LengthdirX, 2}, {"lengthdir_y", F_LengthdirY, 2},
        {"point_distance_3d", F_PointDistance3D, 6}, {"dot_product", F_DotProduct, 4},
        {"dot_product_normalised", F_DotProductNormalised, 4}, {"dot_product_normalized", F_DotProductNormalised, 4},
        {"dot_product_3d", F_DotProduct3D, 6}, {"dot_product_3d_normalised", F_DotProduct3DNormalised, 6},
        {"dot_product_3d_normalized", F_DotProduct3DNormalised, 6}, {"math_set_epsilon", F_MathSetEpsilon, 1},
        {"math_get_epsilon", F_MathGetEpsilon, 0}, {"angle_difference", F_AngleDifference, 2},
    };
    Builtin_RegisterTable(kGeometry);
}
