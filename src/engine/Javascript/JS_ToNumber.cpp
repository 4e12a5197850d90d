#include "Javascript/JS_ToNumber.h"

#include <cmath>
#include <cstring>
#include <limits>

static bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

double JS_TextToNumber(const char* text) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (!text) return 0.0;
    const char* begin = text;
    while (IsBlank(*begin)) ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && IsBlank(end[-1])) --end;
    if (begin == end) return 0.0;

    const size_t n = static_cast<size_t>(end - begin);
    const char* unsignedPart = (*begin == '+' || *begin == '-') ? begin + 1 : begin;
    const size_t un = static_cast<size_t>(end - unsignedPart);
    if (un == 8 && std::strncmp(unsignedPart, "Infinity", 8) == 0)
        return *begin == '-' ? -HUGE_VAL : HUGE_VAL;

    if (n > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X')) {
        double value = 0.0;
        for (const char* p = begin + 2; p < end; ++p) {
            int d;
            if (*p >= '0' && *p <= '9') d = *p - '0';
            else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
            else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
            else return nan;
            value = value * 16 + d;
        }
        return value;
    }

    const char* numberEnd = begin;
    double value = Text_LeadingRealEnd(begin, &numberEnd);
    return numberEnd == end ? value : nan;
}

void JS_ToNumber(ScriptValue* out, ScriptValue* v) {
    double d;
    switch (v->kind) {
    case ValueKind::Real: d = v->real; break;
    case ValueKind::Bool: d = v->real != 0.0 ? 1.0 : 0.0; break;
    case ValueKind::Int32: d = v->i32; break;
    case ValueKind::Int64: d = static_cast<double>(v->i64); break;
    case ValueKind::String: d = JS_TextToNumber(ScriptValue_GetText(v)); break;
    case ValueKind::Null: d = 0.0; break;
    default: d = std::numeric_limits<double>::quiet_NaN(); break;
    }
    ScriptValue_SetReal(out, d);
}
