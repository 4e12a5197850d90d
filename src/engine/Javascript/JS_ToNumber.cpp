/*
 * Turns a script value into a double by a switch on its kind: null gives 0, undefined NaN, and
 * text is read by TextNumber_Read.
 */
#include "Javascript/JS_ToNumber.h"

#include <limits>

#include "Code/TextNumber.h"
#include "Javascript/JS_Convert.h"

namespace {
constexpr double kNumberNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

int JS_ToNumber(ScriptValue* out, const ScriptValue* v) {
    double d;
    switch (v->kind) {
    case ValueKind::Real: d = v->real; break;
    case ValueKind::Bool: d = v->real != 0.0 ? 1.0 : 0.0; break;
    case ValueKind::Int32: d = v->i32; break;
    case ValueKind::Int64: d = static_cast<double>(v->i64); break;
    case ValueKind::Null: d = 0.0; break;
    case ValueKind::Undefined: d = kNumberNaN; break;
    case ValueKind::String: d = TextNumber_Read(ScriptValue_GetText(v)); break;
    case ValueKind::Object: {
        ScriptValue primitive;
        ScriptValue_InitUndefined(&primitive);
        int status = F_JS_ToPrimitive(&primitive, v, JS_HINT_NUMBER);
        // The object's primitive goes through the same switch and fills `out`. When there is no
        // primitive, the status of F_JS_ToPrimitive is returned and `out` is not written.
        if (status == JS_STATUS_OK) status = JS_ToNumber(out, &primitive) == JS_STATUS_FAILED ? JS_STATUS_FAILED : 0;
        ScriptValue_Free(&primitive);
        return status;
    }
    default:
        return JS_STATUS_OK;
    }
    ScriptValue_SetReal(out, d);
    return JS_STATUS_OK;
}
