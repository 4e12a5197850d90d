/*
 * Turns doubles into decimal or radix text and digit characters into values. Number_FormatShortest
 * deals with NaN, the infinities and zero itself; for the rest it takes the shortest digits from
 * std::to_chars and passes them, with the position of the decimal point, to Number_FormatDigits
 * for layout within the buffer. The radix helpers get no buffer size and rely on the caller to
 * provide enough room.
 */
#include "Javascript/JS_Number.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

char* Number_FormatShortest(char* buffer, double x, int32_t size) {
    // Ten bytes hold the longest fixed text, "-Infinity" and its zero, so the copies below need no
    // check of their own.
    if (size < 10) return nullptr;
    if (std::isnan(x)) return std::strcpy(buffer, "NaN") + 3;
    if (std::isinf(x)) {
        const char* text = x < 0 ? "-Infinity" : "Infinity";
        std::strcpy(buffer, text);
        return buffer + std::strlen(text);
    }
    if (x == 0) {
        const char* text = std::signbit(x) ? "-0" : "0";
        std::strcpy(buffer, text);
        return buffer + std::strlen(text);
    }
    // The shortest digits that read back as x (the closest of several),
    // as d.ddde[+-]x.
    char sci[40];
    const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(x), std::chars_format::scientific);
    if (r.ec != std::errc()) return nullptr;
    *r.ptr = 0;
    char digits[24];
    int32_t k = 0;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits[k++] = *p;
    while (k > 1 && digits[k - 1] == '0') --k;
    const int32_t exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // The text in sci has one digit before its point while n counts from 0.d1d2, hence the + 1:
    // 1500 gives "1.5e+03", digits 15, exponent 3 and n = 4, laid out as 15 and two zeros.
    return Number_FormatDigits(buffer, digits, k, exponent + 1, x < 0, size);
}

char* Number_FormatDigits(char* buffer, const char* digits, int32_t k, int32_t n, bool negative, int32_t size) {
    // Leaves room for k + 5 characters. Sign, digits, point, e and exponent sign take at most k +
    // 4, which is why several results of put go unread below.
    if (size < k + 6) return nullptr;
    char* out = buffer;
    char* const end = buffer + size - 1;  // room for the terminating zero
    const auto put = [&](char c) {
        if (out >= end) return false;
        *out++ = c;
        return true;
    };
    if (negative && !put('-')) return nullptr;
    if (n <= -6 || n > k + 20) {
        put(digits[0]);
        if (k > 1) {
            put('.');
            for (int32_t i = 1; i < k; ++i) put(digits[i]);
        }
        put('e');
        put(n - 1 < 0 ? '-' : '+');
        char e[12];
        std::snprintf(e, sizeof e, "%d", std::abs(n - 1));
        for (const char* q = e; *q; ++q)
            if (!put(*q)) return nullptr;
    } else if (n <= 0) {
        put('0');
        put('.');
        for (int32_t i = 0; i < -n; ++i)
            if (!put('0')) return nullptr;
        for (int32_t i = 0; i < k; ++i)
            if (!put(digits[i])) return nullptr;
    } else {
        for (int32_t i = 0; i < k; ++i) {
            if (i == n && !put('.')) return nullptr;
            if (!put(digits[i])) return nullptr;
        }
        for (int32_t i = k; i < n; ++i)
            if (!put('0')) return nullptr;
    }
    if (out > end) return nullptr;
    *out = 0;
    return out;
}

void Number_RadixIntegerDigits(double x, int radix, char* out) {
    char reversed[1100];
    int n = 0;
    // The body runs once even for 0, which gives "0". 255 in radix 16 yields f, then f from
    // floor(255 / 16) = 15.
    do {
        const int digit = int(std::fmod(x, radix));
        reversed[n++] = kDigits[digit < 0 ? 0 : digit];
        x = std::floor(x / radix);
    } while (x > 0 && n < 1099);
    for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    out[n] = 0;
}

void Number_RadixFractionDigits(double x, int radix, char* out, int32_t maxDigits) {
    int32_t n = 0;
    // 0.625 in radix 2 goes 1.25, 0.5, 1.0 and so writes 101; out needs maxDigits + 1 bytes.
    while (x > 0 && n < maxDigits) {
        const double y = x * radix;
        const double whole = std::floor(y);
        out[n++] = kDigits[int(whole)];
        x = y - whole;
    }
    out[n] = 0;
}

int Number_DigitValue(int c, int radix) {
    // The cap of 36 keeps the index inside both tables whatever the radix.
    for (int i = 0; i < radix && i < 36; ++i)
        if (c == kDigits[i] || c == "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[i]) return i;
    return -1;
}

bool Number_IsDigit(int c, int radix) { return Number_DigitValue(c, radix) >= 0; }
