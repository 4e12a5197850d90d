#include "Javascript/JS_ToNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_String.h"

namespace {

constexpr double kNumberNaN = std::numeric_limits<double>::quiet_NaN();

// Skips white space; the position of the first other character.
const char* SkipWhiteSpace(const char* p, const char* end) {
    while (p < end) {
        UTF8Cursor c(p, int32_t(end - p));
        if (!JS_IsWhiteSpace(c.Next())) break;
        p = reinterpret_cast<const char*>(c.pos);
    }
    return p;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal literal from p: [sign] digits [. digits] | [sign] . digits, then
// an exponent only when digits follow its "e" and sign. Its end, or p when
// there is none.
const char* DecimalLiteralEnd(const char* p, const char* end) {
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    int digits = 0;
    while (q < end && IsDecimalDigit(*q)) ++q, ++digits;
    if (q < end && *q == '.') {
        ++q;
        while (q < end && IsDecimalDigit(*q)) ++q, ++digits;
    }
    if (digits == 0) return p;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-')) ++e;
        if (e < end && IsDecimalDigit(*e)) {
            while (e < end && IsDecimalDigit(*e)) ++e;
            q = e;
        }
    }
    return q;
}

}  // namespace

double JS_TextToNumber(const char* text) {
    if (!text) return 0.0;
    const char* end = text + std::strlen(text);
    const char* p = SkipWhiteSpace(text, end);
    if (p == end) return 0.0;

    double value = kNumberNaN;
    const char* stop = p;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        const char* q = p + 2;
        if (q < end && Number_IsDigit(*q, 16)) {
            value = 0.0;
            for (; q < end && Number_IsDigit(*q, 16); ++q) value = value * 16 + Number_DigitValue(*q, 16);
            stop = q;
        } else {
            return kNumberNaN;
        }
    } else if (end - p >= 8 && std::strncmp(p, "Infinity", 8) == 0) {
        value = HUGE_VAL;
        stop = p + 8;
    } else if (end - p >= 9 && (*p == '+' || *p == '-') && std::strncmp(p + 1, "Infinity", 8) == 0) {
        value = *p == '-' ? -HUGE_VAL : HUGE_VAL;
        stop = p + 9;
    } else if (*p == '+' || *p == '-' || *p == '.' || IsDecimalDigit(*p)) {
        stop = DecimalLiteralEnd(p, end);
        if (stop == p) return kNumberNaN;
        const char* digits = *p == '+' || *p == '-' ? p + 1 : p;
        // from_chars reads the way the C locale does, whatever the user's.
        const auto r = std::from_chars(digits, stop, value, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range) {
            // Too large is an infinity, too small a zero.
            value = 0.0;
            for (const char* d = digits; d < stop && *d != 'e' && *d != 'E'; ++d)
                if (*d >= '1' && *d <= '9') value = 1.0;
            const char* e = digits;
            while (e < stop && *e != 'e' && *e != 'E') ++e;
            const bool negativeExponent = e + 1 < stop && e[1] == '-';
            if (value != 0.0) value = negativeExponent ? 0.0 : HUGE_VAL;
        } else if (r.ec != std::errc() || r.ptr != stop) {
            return kNumberNaN;
        }
        if (*p == '-') value = -value;
    } else {
        return kNumberNaN;
    }
    return SkipWhiteSpace(stop, end) == end ? value : kNumberNaN;
}

int JS_ToNumber(ScriptValue* out, const ScriptValue* v) {
    double d;
    switch (v->kind) {
    case ValueKind::Real: d = v->real; break;
    case ValueKind::Bool: d = v->real != 0.0 ? 1.0 : 0.0; break;
    case ValueKind::Int32: d = v->i32; break;
    case ValueKind::Int64: d = static_cast<double>(v->i64); break;
    case ValueKind::Null: d = 0.0; break;
    case ValueKind::Undefined: d = kNumberNaN; break;
    case ValueKind::String: d = JS_TextToNumber(ScriptValue_GetText(v)); break;
    case ValueKind::Object: {
        ScriptValue primitive;
        ScriptValue_InitUndefined(&primitive);
        int status = F_JS_ToPrimitive(&primitive, v, JS_HINT_NUMBER);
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
