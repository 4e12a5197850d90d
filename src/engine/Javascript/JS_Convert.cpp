/*
 * Converts script values between kinds following the language's conversion rules. Primitives are
 * handled directly by a switch on the kind, while objects go through F_JS_ToPrimitive to
 * JS_Object_DefaultValue, which calls the script's own valueOf and toString. Callers must
 * therefore expect an object conversion to run script and to come back with a pending exception.
 * The two 32-bit conversions share ToUint32Bits and differ only in how they read the top half of
 * the range.
 */
#include "Javascript/JS_Convert.h"

#include <cmath>
#include <cstring>

#include "Code/Error.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"

bool JS_ToBoolean(const ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Real: return !(v->real == 0.0 || std::isnan(v->real));
    case ValueKind::Int32: return v->i32 != 0;
    case ValueKind::Int64: return v->i64 != 0;
    case ValueKind::Bool: return v->real != 0.0;
    case ValueKind::String: {
        const char* text = ScriptValue_GetText(v);
        // Only the length matters, not the content: "0" and "false" are both true.
        return text && *text;
    }
    case ValueKind::Undefined:
    case ValueKind::Null: return false;
    // True whatever the object wraps, so a Boolean object holding false is true as well.
    case ValueKind::Object: return true;
    default:
        Error_Runtime("unhandled type (%d) for JS_ToBoolean", static_cast<int>(v->kind));
        return false;
    }
}

// Meant for the three number kinds; other kinds would have their real field read. An Int64 beyond
// 2^53 in magnitude may be rounded.
static double NumberOf(const ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Int32: return v->i32;
    case ValueKind::Int64: return static_cast<double>(v->i64);
    default: return v->real;
    }
}

int F_JS_ToObject(ScriptValue* result, const ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Int32:
    case ValueKind::Int64: JS_NewNumberObject(result, NumberOf(v)); return JS_STATUS_OK;
    case ValueKind::Bool: {
        // The maker takes a mutable argument array while v is const, hence the local copy.
        ScriptValue arg = *v;
        JS_NewBooleanObject(result, nullptr, nullptr, 1, &arg);
        return JS_STATUS_OK;
    }
    case ValueKind::String: JS_NewStringObject(result, ScriptValue_GetText(v)); return JS_STATUS_OK;
    case ValueKind::Object: JS_CopyValue(result, v); return JS_STATUS_OK;
    case ValueKind::Undefined:
    case ValueKind::Null: return JS_STATUS_FAILED;
    default:
        Error_Runtime("unhandled type (%d) for F_JS_ToObject", static_cast<int>(v->kind));
        return JS_STATUS_FAILED;
    }
}

int JS_ToObjectBuiltin(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue undefinedValue;
    ScriptValue_InitUndefined(&undefinedValue);
    // A missing argument is treated as undefined and so returns status 1 rather than reading args.
    const ScriptValue* v = argc > 0 ? &args[0] : &undefinedValue;
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Int32:
    case ValueKind::Bool:
    case ValueKind::String:
    case ValueKind::Object: return F_JS_ToObject(result, v);
    case ValueKind::Undefined:
    case ValueKind::Null: return JS_STATUS_FAILED;
    default:
        Error_Runtime("Calling ToObject on an unhandled type %d", static_cast<int>(v->kind));
        return JS_STATUS_OK;
    }
}

int F_JS_ToPrimitive(ScriptValue* result, const ScriptValue* v, int hint) {
    // A primitive is copied as it is; the hint matters only for objects.
    if (JS_IsPrimitive(v)) {
        JS_CopyValue(result, v);
        return JS_STATUS_OK;
    }
    if (v->kind == ValueKind::Object && v->obj) return JS_Object_DefaultValue(v->obj, result, hint);
    Error_Runtime("unhandled type for F_JS_ToPrimitive");
    return JS_STATUS_FAILED;
}

// Asks the object for a primitive through two methods in an order set by the hint. Without a hint,
// a Date tries toString first and other classes valueOf. If valueOf returns an object under the
// number hint, that result is dropped and toString is tried; when neither method yields a
// primitive the status is 1 and the caller raises the error.
int JS_Object_DefaultValue(VXObjectBase* obj, ScriptValue* result, int hint) {
    bool stringFirst;
    if (hint == JS_HINT_STRING) stringFirst = true;
    else if (hint == JS_HINT_NUMBER || hint == static_cast<int>(ValueKind::Int32) ||
             hint == static_cast<int>(ValueKind::Int64))
        stringFirst = false;
    else stringFirst = obj->class_name && std::strcmp(obj->class_name, "Date") == 0;
    const char* order[2] = {stringFirst ? "toString" : "valueOf", stringFirst ? "valueOf" : "toString"};
    for (const char* name : order) {
        ScriptValue method;
        ScriptValue_InitUnset(&method);
        JS_GetProperty(obj, &method, name);
        if (JS_IsCallable(&method)) {
            ScriptValue scratch;
            ScriptValue_InitUndefined(&scratch);
            const int status = JS_CallFunction(obj, &scratch, method.obj, 0, nullptr);
            // Released after the call, since the call used method.obj.
            ScriptValue_Free(&method);
            if (status == JS_STATUS_THROWN) {
                ScriptValue_Free(&scratch);
                return JS_STATUS_THROWN;
            }
            if (JS_IsPrimitive(&scratch)) {
                // The old contents go first, then scratch is moved in by plain assignment. result
                // now owns what scratch held, so scratch must not be freed on this path.
                ScriptValue_Free(result);
                *result = scratch;
                return JS_STATUS_OK;
            }
            ScriptValue_Free(&scratch);
        } else {
            ScriptValue_Free(&method);
        }
    }
    return JS_STATUS_FAILED;
}

int JS_ToString(ScriptValue* result, const ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Real:
    case ValueKind::Int32:
    case ValueKind::Int64: {
        const double x = NumberOf(v);
        char buffer[256];
        // NaN, the infinities and zero are settled before the formatter is reached. The zero test
        // also matches -0, which therefore prints as "0" without a sign.
        if (std::isnan(x)) ScriptValue_SetString(result, "NaN");
        else if (std::isinf(x)) ScriptValue_SetString(result, x < 0 ? "-Infinity" : "Infinity");
        else if (x == 0) ScriptValue_SetString(result, "0");
        else ScriptValue_SetString(result, Number_FormatShortest(buffer, x, sizeof buffer) ? buffer : "NaN");
        return JS_STATUS_OK;
    }
    // Clearing the flags keeps attributes of the source value off the converted text.
    case ValueKind::String: JS_CopyValue(result, v); result->flags = 0; return JS_STATUS_OK;
    case ValueKind::Undefined: ScriptValue_SetString(result, "undefined"); return JS_STATUS_OK;
    case ValueKind::Null: ScriptValue_SetString(result, "null"); return JS_STATUS_OK;
    case ValueKind::Bool: ScriptValue_SetString(result, v->real != 0.0 ? "true" : "false"); return JS_STATUS_OK;
    case ValueKind::Object: {
        ScriptValue primitive;
        ScriptValue_InitUndefined(&primitive);
        int status = F_JS_ToPrimitive(&primitive, v, JS_HINT_STRING);
        // The value is primitive by now, so this recursion goes one level deep. Statuses 1 and 2
        // are passed on with result left unconverted.
        if (status == JS_STATUS_OK) status = JS_ToString(result, &primitive);
        ScriptValue_Free(&primitive);
        return status;
    }
    default: ScriptValue_SetString(result, "[[unknown]]"); return JS_STATUS_OK;
    }
}

// Truncates toward zero: -3.7 becomes -floor(3.7) = -3, where floor alone would give -4. The
// infinities and -0 are returned unchanged. A failed conversion also gives 0, because the return
// value carries no status.
double JS_ToInteger(const ScriptValue* v) {
    ScriptValue n;
    ScriptValue_InitReal(&n, 0.0);
    if (JS_ToNumber(&n, v) != JS_STATUS_OK || n.kind != ValueKind::Real) return 0.0;
    const double x = n.real;
    if (std::isnan(x)) return 0.0;
    if (std::isinf(x) || x == 0) return x;
    return x < 0 ? -std::floor(-x) : std::floor(x);
}

// sign(x) * floor(|x|) modulo 2^32, in 0 <= n < 2^32; 0 for NaN, the
// infinities and zero.
static int ToUint32Bits(ScriptValue* result, const ScriptValue* v, double* out) {
    ScriptValue n;
    ScriptValue_InitReal(&n, 0.0);
    const int status = JS_ToNumber(&n, v);
    // out is not written on this path, so callers may read it only after status 0.
    if (status != JS_STATUS_OK) return status;
    const double x = n.kind == ValueKind::Real ? n.real : 0.0;
    (void)result;
    if (std::isnan(x) || std::isinf(x) || x == 0) {
        *out = 0;
        return JS_STATUS_OK;
    }
    double whole = x < 0 ? -std::floor(-x) : std::floor(x);
    // fmod keeps the sign of its first operand, so a negative remainder is shifted up by 2^32: -1
    // becomes 4294967295, and 4294967301 becomes 5.
    double m = std::fmod(whole, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    *out = m;
    return JS_STATUS_OK;
}

int JS_ToUint32(ScriptValue* result, const ScriptValue* v) {
    double n;
    const int status = ToUint32Bits(result, v, &n);
    // Adding 0.0 turns a -0 into +0. One arises from -0.5, whose whole part is -0 and passes the m
    // < 0 test unshifted.
    if (status == JS_STATUS_OK) ScriptValue_SetReal(result, n + 0.0);
    return status;
}

int JS_ToInt32(ScriptValue* result, const ScriptValue* v) {
    double n;
    const int status = ToUint32Bits(result, v, &n);
    // The upper half of the range maps to the negatives: 4294967295 becomes -1 and 2147483648
    // becomes -2147483648, while 2147483647 stays as it is.
    if (status == JS_STATUS_OK) ScriptValue_SetReal(result, (n >= 2147483648.0 ? n - 4294967296.0 : n) + 0.0);
    return status;
}
