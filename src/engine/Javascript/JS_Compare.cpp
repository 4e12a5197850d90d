/*
 * Implements the equality and ordering operators on ScriptValue. JS_AbstractEquals converts one
 * operand at a time and calls itself until the kinds match, where JS_StrictEquals decides.
 * JS_CompareRelational reduces both operands to primitives and then compares them either as text
 * or as numbers. Conversions can run script, so their status is checked before going on, and
 * temporaries are freed on the way out.
 */
#include "Javascript/JS_Compare.h"

#include <cmath>
#include <cstring>

#include "Code/Error.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_String.h"

namespace {

// Gives strcmp, strlen and memcmp a valid pointer: a string value without text compares as the
// empty string.
const char* TextOf(const ScriptValue* v) {
    const char* t = ScriptValue_GetText(v);
    return t ? t : "";
}

// Converts with one of the conversions; on status 1 throws the TypeError.
template <class Convert>
int Converted(ScriptValue* out, const ScriptValue* v, Convert convert, const char* failure) {
    const int status = convert(out, v);
    // Throws for status 1 only. On status 2 an exception is already pending, and a second throw
    // here would compete with it.
    if (status == JS_STATUS_FAILED) JS_ThrowTypeError(failure);
    return status;
}

int ToNumberOr(ScriptValue* out, const ScriptValue* v, const char* failure) {
    return Converted(out, v, [](ScriptValue* o, const ScriptValue* x) { return JS_ToNumber(o, x); }, failure);
}

// The number hint makes an object's valueOf be tried before its toString.
int ToPrimitiveOr(ScriptValue* out, const ScriptValue* v, const char* failure) {
    return Converted(
        out, v, [](ScriptValue* o, const ScriptValue* x) { return F_JS_ToPrimitive(o, x, JS_HINT_NUMBER); }, failure);
}

}  // namespace

bool JS_StrictEquals(const ScriptValue* x, const ScriptValue* y) {
    if (x->kind != y->kind) return false;
    switch (x->kind) {
    case ValueKind::Undefined:
    case ValueKind::Null: return true;
    case ValueKind::Real: return x->real == y->real;  // NaN is never equal; +0 and -0 are
    case ValueKind::Bool: return x->real == y->real;
    case ValueKind::String: return std::strcmp(TextOf(x), TextOf(y)) == 0;
    // Identity, not content: two separate objects with the same properties are unequal.
    case ValueKind::Object: return x->obj == y->obj;
    default: return false;
    }
}

// Worked example: true == "1" first turns true into 1, the nested call turns "1" into 1, and the
// third call has two Reals and answers 1. The Bool branches come before the object ones, so for an
// object against true the Bool is converted first and the object in the nested call.
int JS_AbstractEquals(ScriptValue* result, const ScriptValue* x, const ScriptValue* y) {
    const ValueKind a = x->kind, b = y->kind;
    const auto answer = [&](bool equal) {
        result->real = equal ? 1.0 : 0.0;
        return JS_STATUS_OK;
    };
    if (a == b) return answer(JS_StrictEquals(x, y));
    const auto nullish = [](ValueKind k) { return k == ValueKind::Undefined || k == ValueKind::Null; };
    if (nullish(a) && nullish(b)) return answer(true);
    ScriptValue converted;
    // Starting as undefined lets the value be freed below even when a conversion failed without
    // writing to it.
    ScriptValue_InitUndefined(&converted);
    int status;
    const ScriptValue* left = x;
    const ScriptValue* right = y;
    const bool xNumberOrString = a == ValueKind::Real || a == ValueKind::String;
    const bool yNumberOrString = b == ValueKind::Real || b == ValueKind::String;
    if (a == ValueKind::Real && b == ValueKind::String) {
        status = ToNumberOr(&converted, y, "Failed to convert right-hand-side of == to a number.");
        right = &converted;
    } else if (a == ValueKind::String && b == ValueKind::Real) {
        status = ToNumberOr(&converted, x, "Failed to convert left-hand-side of == to a number.");
        left = &converted;
    } else if (a == ValueKind::Bool) {
        status = ToNumberOr(&converted, x, "Failed to convert left-hand-side of == to a number.");
        left = &converted;
    } else if (b == ValueKind::Bool) {
        status = ToNumberOr(&converted, y, "Failed to convert right-hand-side of == to a number.");
        right = &converted;
    } else if (xNumberOrString && b == ValueKind::Object) {
        status = ToPrimitiveOr(&converted, y, "Failed to convert right-hand-side of == to a primitive.");
        right = &converted;
    } else if (a == ValueKind::Object && yNumberOrString) {
        status = ToPrimitiveOr(&converted, x, "Failed to convert left-hand-side of == to a primitive.");
        left = &converted;
    } else {
        // Null or undefined against anything else ends here without being converted. For null ==
        // false, false becomes 0, and the nested call finds no rule for Null against Real, so the
        // answer is false.
        return answer(false);
    }
    // left or right may point at converted, so it can be freed only after the nested call has
    // returned.
    if (status == JS_STATUS_OK) status = JS_AbstractEquals(result, left, right);
    ScriptValue_Free(&converted);
    return status;
}

// leftFirst changes only the order in which the operands are converted, which script can observe
// through valueOf and toString; the question answered stays x < y. For a > b a caller can pass b
// as x, a as y and leftFirst false, so that a is still converted first.
int JS_CompareRelational(ScriptValue* result, const ScriptValue* x, const ScriptValue* y, bool leftFirst) {
    static const char kFailure[] = "Comparison failed to convert left argument to primitive value.";
    ScriptValue px, py;
    ScriptValue_InitUndefined(&px);
    ScriptValue_InitUndefined(&py);
    const auto release = [&](int status) {
        ScriptValue_Free(&px);
        ScriptValue_Free(&py);
        return status;
    };
    const auto convert = [&](ScriptValue* out, const ScriptValue* v) {
        const int status = F_JS_ToPrimitive(out, v, JS_HINT_NUMBER);
        if (status == JS_STATUS_FAILED) JS_ThrowTypeError(kFailure);
        return status;
    };
    int status;
    if (leftFirst) {
        // When the first conversion fails or throws, the second is not started, so no further
        // script runs.
        if ((status = convert(&px, x)) != JS_STATUS_OK || (status = convert(&py, y)) != JS_STATUS_OK)
            return release(status);
    } else {
        if ((status = convert(&py, y)) != JS_STATUS_OK || (status = convert(&px, x)) != JS_STATUS_OK)
            return release(status);
    }
    ScriptValue_SetReal(result, 0.0);
    if (px.kind == ValueKind::String && py.kind == ValueKind::String) {
        const char* a = TextOf(&px);
        const char* b = TextOf(&py);
        const size_t la = std::strlen(a), lb = std::strlen(b);
        // Settles the prefix cases by bytes: "abc" < "ab" and equal texts give 0, and "ab" < "abc"
        // gives 1 just below.
        if (lb <= la && std::memcmp(a, b, lb) == 0) return release(JS_STATUS_OK);
        if (la < lb && std::memcmp(a, b, la) == 0) {
            result->real = 1.0;
            return release(JS_STATUS_OK);
        }
        // Neither text is a prefix of the other, so the first differing character decides by its
        // numeric value. As strings "10" < "9" gives 1, because '1' is 49 and '9' is 57. Reaching
        // an end is reported as an error.
        UTF8Cursor ca(a), cb(b);
        for (;;) {
            if (ca.AtEnd() || cb.AtEnd()) {
                Error_Runtime("I don't think we should get here...");
                result->real = 1.0;
                return release(JS_STATUS_OK);
            }
            const uint32_t ua = ca.Next(), ub = cb.Next();
            if (ua != ub) {
                result->real = ua < ub ? 1.0 : 0.0;
                return release(JS_STATUS_OK);
            }
        }
    }
    ScriptValue nx, ny;
    ScriptValue_InitReal(&nx, 0);
    ScriptValue_InitReal(&ny, 0);
    // At least one operand is not a string, so both are compared as numbers: "10" < 9 becomes 10 <
    // 9 and gives 0. Both are primitives by now, so no valueOf or toString runs here. A result
    // that is not a Real counts as NaN, which makes the answer undefined.
    JS_ToNumber(&nx, &px);
    JS_ToNumber(&ny, &py);
    const double a = nx.kind == ValueKind::Real ? nx.real : NAN;
    const double b = ny.kind == ValueKind::Real ? ny.real : NAN;
    if (std::isnan(a) || std::isnan(b)) ScriptValue_SetUndefined(result);
    else result->real = a < b ? 1.0 : 0.0;
    return release(JS_STATUS_OK);
}
