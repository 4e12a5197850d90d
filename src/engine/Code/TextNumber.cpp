#include "Code/TextNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <utf8proc.h>

#include "Platform/UTF8Cursor.h"

bool TextNumber_IsWhiteSpace(uint32_t c) {
    switch (c) {
    case 0x20: case 0x09: case 0x0A: case 0x0D: case 0x0B: case 0xA0: case 0x0C: case 0x2028:
        return true;
    default:
        break;
    }
    if (c <= 0xA0) return false;
    // A code point past the table has its first entry's category, Cn.
    if (c > 0x10FFFF) return false;
    switch (utf8proc_category(utf8proc_int32_t(c))) {
    case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ZS: case UTF8PROC_CATEGORY_ZL: case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC: case UTF8PROC_CATEGORY_CF: case UTF8PROC_CATEGORY_CS: case UTF8PROC_CATEGORY_CO:
        return true;
    default:
        return false;
    }
}

namespace {

constexpr double kLiteralNaN = std::numeric_limits<double>::quiet_NaN();

// Skips white space; the position of the first other character.
const char* SkipLiteralSpace(const char* p, const char* end) {
    while (p < end) {
        UTF8Cursor c(p, int32_t(end - p));
        if (!TextNumber_IsWhiteSpace(c.Next())) break;
        p = reinterpret_cast<const char*>(c.pos);
    }
    return p;
}

bool IsLiteralDigit(char c) { return c >= '0' && c <= '9'; }

// 0 to 15 for a hexadecimal digit of either case, -1 for anything else.
int LiteralHexDigit(char c) {
    if (IsLiteralDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A decimal literal from p: [sign] digits [. digits] | [sign] . digits, then
// an exponent only when digits follow its "e" and sign. Its end, or p when
// there is none.
const char* LiteralDecimalEnd(const char* p, const char* end) {
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    int digits = 0;
    while (q < end && IsLiteralDigit(*q)) ++q, ++digits;
    if (q < end && *q == '.') {
        ++q;
        while (q < end && IsLiteralDigit(*q)) ++q, ++digits;
    }
    if (digits == 0) return p;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        if (e < end && (*e == '+' || *e == '-')) ++e;
        if (e < end && IsLiteralDigit(*e)) {
            while (e < end && IsLiteralDigit(*e)) ++e;
            q = e;
        }
    }
    return q;
}

}  // namespace

double TextNumber_Read(const char* text) {
    if (!text) return 0.0;
    const char* end = text + std::strlen(text);
    const char* p = SkipLiteralSpace(text, end);
    if (p == end) return 0.0;

    double value = kLiteralNaN;
    const char* stop = p;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        const char* q = p + 2;
        if (q < end && LiteralHexDigit(*q) >= 0) {
            value = 0.0;
            for (; q < end && LiteralHexDigit(*q) >= 0; ++q) value = value * 16 + LiteralHexDigit(*q);
            stop = q;
        } else {
            return kLiteralNaN;
        }
    } else if (end - p >= 8 && std::strncmp(p, "Infinity", 8) == 0) {
        value = HUGE_VAL;
        stop = p + 8;
    } else if (end - p >= 9 && (*p == '+' || *p == '-') && std::strncmp(p + 1, "Infinity", 8) == 0) {
        value = *p == '-' ? -HUGE_VAL : HUGE_VAL;
        stop = p + 9;
    } else if (*p == '+' || *p == '-' || *p == '.' || IsLiteralDigit(*p)) {
        stop = LiteralDecimalEnd(p, end);
        if (stop == p) return kLiteralNaN;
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
            return kLiteralNaN;
        }
        if (*p == '-') value = -value;
    } else {
        return kLiteralNaN;
    }
    return SkipLiteralSpace(stop, end) == end ? value : kLiteralNaN;
}
