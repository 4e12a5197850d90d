/*
 * Turns script values into C++ numbers, strings, pointers and array elements by switching on the
 * value's kind. Each getter accepts its own set of kinds, so the same argument can be valid for
 * one and reported by another. The typed getters send unaccepted kinds through ReportKind and then
 * return their fallback. Strings and objects become numbers in NumberOf, which the Real and
 * integer getters share, and objects rely there on the hooks in g_BuiltinArgServices, filled at
 * program start.
 */
#include "Code/BuiltinArgs.h"

#include <cmath>

#include "Code/Error.h"
#include "Code/TextNumber.h"
#include "Platform/ServiceTable.h"

BuiltinArgServices g_BuiltinArgServices;

namespace {

// Gives a printable name even when no hook is set or no built-in is running, so ReportKind can
// pass it to %s.
const char* CurrentName() {
    const char* name = Service_Ask(g_BuiltinArgServices.runningName, static_cast<const char*>(nullptr));
    return name ? name : "<unknown built-in>";
}

// The index counts from 0 and the message from 1: index 0 is reported as argument 1.
void ReportKind(const ScriptValue* args, int index, const char* expecting) {
    Error_Runtime("%s argument %d incorrect type (%s) expecting a %s", CurrentName(), index + 1,
                  ValueKind_Name(&args[index]), expecting);
}

bool IsNonFinite(double d) { return !std::isfinite(d); }

// The number of a Real, Bool, String or Object argument; false for other kinds.
bool NumberOf(ScriptValue* v, double* out) {
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        *out = v->real;
        return true;
    case ValueKind::String:
        *out = TextNumber_Read(ScriptValue_GetText(v));
        return true;
    case ValueKind::Object: {
        // The undefined value is what remains when no objectToNumber hook is set.
        ScriptValue n;
        ScriptValue_InitUndefined(&n);
        Service_Do(g_BuiltinArgServices.objectToNumber, &n, v);
        *out = n.real;
        return true;
    }
    default:
        // *out stays untouched here, which is why callers set their variable to 0 first.
        return false;
    }
}

}  // namespace

// Non-finite values are treated by source: a Real or Bool holding NaN or an infinity gives 0, but
// a NaN from a string or object is passed on.
double Arg_GetReal(ScriptValue* args, int index) {
    ScriptValue* v = &args[index];
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        return IsNonFinite(v->real) ? 0.0 : v->real;
    case ValueKind::String:
    case ValueKind::Object: {
        double d = 0;
        NumberOf(v, &d);
        return d;  // NaN stays NaN
    }
    case ValueKind::Int32:
        return v->i32;
    case ValueKind::Int64:
        return static_cast<double>(v->i64);
    default:
        ReportKind(args, index, "Number (VXKR)");
        return 0.0;
    }
}

// Narrower than Arg_GetReal: strings and objects are not converted here but reported, with 0
// returned.
float Arg_GetFloat(ScriptValue* args, int index) {
    ScriptValue* v = &args[index];
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
        return IsNonFinite(v->real) ? 0.0f : static_cast<float>(v->real);
    case ValueKind::Int32:
        return static_cast<float>(v->i32);
    case ValueKind::Int64:
        return static_cast<float>(v->i64);
    default:
        ReportKind(args, index, "Number (VXKF)");
        return 0.0f;
    }
}

// Integer getters share the Real rule: truncation toward zero, NaN and the
// infinities 0, finite values out of range the most negative value.
static int64_t IntegerOf(ScriptValue* args, int index, bool wide, const char* expecting) {
    ScriptValue* v = &args[index];
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Bool:
    case ValueKind::String:
    case ValueKind::Object: {
        double d = 0;
        NumberOf(v, &d);
        // Catches NaN from strings and objects as well, so it never reaches the truncation.
        if (IsNonFinite(d)) return 0;
        return wide ? Real_TruncateInt64(d) : Real_TruncateInt32(d);
    }
    case ValueKind::Int32:
        return v->i32;
    case ValueKind::Int64:
        // A narrow read of an Int64 keeps the low 32 bits: 4294967301 gives 5, whereas a Real of
        // that value is out of range and gives -2147483648.
        return wide ? v->i64 : static_cast<int32_t>(v->i64);
    default:
        ReportKind(args, index, expecting);
        return 0;
    }
}

// The Real shortcut repeats IntegerOf's rule with wide off, so a change to one must be made in the
// other.
int32_t Arg_GetInt32(ScriptValue* args, int index) {
    // Ids and counts are nearly always Reals: spare the general getter.
    if (args[index].kind == ValueKind::Real) {
        const double d = args[index].real;
        return IsNonFinite(d) ? 0 : Real_TruncateInt32(d);
    }
    return static_cast<int32_t>(IntegerOf(args, index, false, "Number (VXKI32)"));
}

// Negative numbers wrap: -1 gives 4294967295.
uint32_t Arg_GetUInt32(ScriptValue* args, int index) {
    // Reals go through 64 bits so that 3000000000 survives; the low 32 bits count.
    return static_cast<uint32_t>(IntegerOf(args, index, true, "Number (VXKU32)"));
}

int64_t Arg_GetInt64(ScriptValue* args, int index) { return IntegerOf(args, index, true, "Number"); }

// The threshold depends on the kind. A Real of 0.5 is false and 0.6 true, and a Real NaN is false;
// a Bool is true for anything but zero; integers must be positive, so -1 is false.
bool Arg_GetBool(ScriptValue* args, int index) {
    ScriptValue* v = &args[index];
    switch (v->kind) {
    case ValueKind::Real:
        return v->real > 0.5;
    case ValueKind::Bool:
        return v->real != 0.0;  // NaN is true
    case ValueKind::Int32:
        return v->i32 > 0;
    case ValueKind::Int64:
        return v->i64 > 0;
    default:
        ReportKind(args, index, "Number (VXKB)");
        return false;
    }
}

// Bool, String and Object are reported here, unlike in the integer getters. The fallback -1 can
// also be a genuine argument, so the result alone does not show a failure.
intptr_t Arg_GetPointerOrInt(ScriptValue* args, int index) {
    ScriptValue* v = &args[index];
    switch (v->kind) {
    case ValueKind::Real:
        return static_cast<intptr_t>(Real_TruncateInt64(v->real));
    case ValueKind::Int32:
        return v->i32;
    case ValueKind::Int64:
        return static_cast<intptr_t>(v->i64);  // a pointer-wide integer keeps every bit
    case ValueKind::Pointer:
        return reinterpret_cast<intptr_t>(v->ptr);
    default:
        ReportKind(args, index, "Number or Pointer");
        return -1;
    }
}

const char* Arg_GetString(ScriptValue* args, int index) {
    ScriptValue* v = &args[index];
    if (v->kind == ValueKind::String) return ScriptValue_GetText(v);
    // An object gives null without a report, so callers must handle null even when no error was
    // raised.
    if (v->kind == ValueKind::Object) return nullptr;
    ReportKind(args, index, "String (VXKS)");
    return nullptr;
}

// The index packs a row and a column. An unset value is reported, while other kinds and positions
// outside the array give null silently.
ScriptValue* Arg_GetArrayElement(ScriptValue* v, int32_t index) {
    if (v->kind == ValueKind::Unset) {
        Error_Runtime("ARRAY argument is unset");
        return nullptr;
    }
    if (v->kind != ValueKind::Array || !v->arr) return nullptr;
    const ScriptArray* a = v->arr;
    const int32_t row = ArrayIndex_Row(index), column = ArrayIndex_Column(index);
    if (row < 0 || row >= a->rowCount) return nullptr;
    const ArrayRow& r = a->rows[row];
    // Rows have their own lengths, so the column is checked against this row: length 3 admits
    // columns 0 to 2.
    if (column < 0 || column >= r.length) return nullptr;
    // Points at the element itself, not a copy: writing through it changes the array, and it is
    // valid only as long as the row's storage stays in place.
    return &r.values[column];
}
