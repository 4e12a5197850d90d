/*
 * Checks how doubles become text: the shortest decimal form that reads back exactly, and digits in
 * other radixes. Fixed cases pin the layouts and the failure on small buffers, and a million
 * random doubles test that the text is both exact and shortest. The radix tests take the whole
 * part and the fraction separately, up to the longest outputs a double can give.
 */
#include "Javascript/JS_Number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace js_number_test {
std::string Shortest(double x) {
    char buffer[256];
    return Number_FormatShortest(buffer, x, sizeof buffer) ? buffer : "(failed)";
}
}  // namespace js_number_test
using js_number_test::Shortest;

TEST(JS_Number, SectionLayouts) {
    // Size alone does not choose the layout: 1e21 takes an exponent, while the larger 1.5e21 is
    // written out in full.
    const struct { double x; const char* text; } cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {1.2345678901234568e20, "123456789012345680000"},
        {1e21, "1e+21"},
        {1.5e21, "1500000000000000000000"},
        {1e-6, "0.000001"},
        {1e-7, "1e-7"},
        {123e-20, "1.23e-18"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1.5e300, "1.5e+300"},
        {123.5, "123.5"},
        {-1.5, "-1.5"},
        {-0.0, "-0"},
        {NAN, "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
        {100, "100"},
    };
    for (const auto& c : cases) EXPECT_EQ(Shortest(c.x), c.text) << c.text;
    // Nine bytes are refused even though "1" and its terminator would fit, so the formatter asks
    // for some room whatever the value.
    char small[9];
    EXPECT_EQ(Number_FormatShortest(small, 1.0, sizeof small), nullptr);
    char tight[10];
    EXPECT_EQ(Number_FormatShortest(tight, 1.7976931348623157e308, sizeof tight), nullptr)
        << "a layout past the buffer's end fails";
}

// Random bit patterns: every text reads back to its double, and the text
// with one significant digit fewer that lies closest does not.
TEST(JS_Number, ShortestTextsReadBackExactly) {
    // The fixed seed makes a failure repeatable. Random bits spread over all exponents, so very
    // large and very small values come up too.
    std::mt19937_64 random(20261217);
    int checked = 0;
    while (checked < 1000000) {
        const uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x) || x == 0) continue;
        ++checked;
        char buffer[256];
        char* end = Number_FormatShortest(buffer, x, sizeof buffer);
        ASSERT_NE(end, nullptr);
        double back;
        ASSERT_EQ(std::from_chars(buffer, end, back).ec, std::errc()) << buffer;
        ASSERT_EQ(back, x) << buffer;
        // The significant digits of the text.
        int digits = 0;
        // Zeros ahead of the first other digit do not count: 0.00123 has 3 significant digits.
        bool leading = true;
        const char* p = buffer;
        for (; p < end && *p != 'e'; ++p) {
            if (*p < '0' || *p > '9') continue;
            if (*p == '0' && leading) continue;
            leading = false;
            ++digits;
        }
        // Trailing zeros of a whole number are not significant.
        if (*p != 'e' && !std::strchr(buffer, '.'))
            for (const char* q = end - 1; q > buffer && *q == '0'; --q) --digits;
        // One digit cannot be shortened, and the precision below would turn negative. The format
        // prints one digit more than its precision, so digits - 2 gives digits - 1 of them: 0.125
        // has 3 and is tried as 1.2e-01.
        if (digits <= 1) continue;
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*e", digits - 2, x);
        // Rounding up near the largest double can overflow; from_chars then leaves this 0 in
        // place, which differs from x because zeros were skipped.
        double shorterBack = 0;
        std::from_chars(shorter, shorter + std::strlen(shorter), shorterBack);
        ASSERT_NE(shorterBack, x) << buffer << " has a shorter form " << shorter;
    }
}

TEST(JS_Number, RadixDigits) {
    const struct { double x; int radix; const char* text; } integers[] = {
        {255, 16, "ff"}, {0, 7, "0"}, {5, 2, "101"}, {35, 36, "z"}, {36 * 36, 36, "100"},
        {9007199254740992.0, 2, "100000000000000000000000000000000000000000000000000000"},
        {4294967295.0, 16, "ffffffff"},
    };
    // Room for the longest texts here: 1024 binary digits for the largest double and 1074 for the
    // smallest, 2 to the power -1074.
    char out[1100];
    for (const auto& c : integers) {
        Number_RadixIntegerDigits(c.x, c.radix, out);
        EXPECT_STREQ(out, c.text) << c.x << " in radix " << c.radix;
    }
    Number_RadixIntegerDigits(1.7976931348623157e308, 2, out);
    EXPECT_EQ(std::strlen(out), 1024u);
    const struct { double x; int radix; const char* text; } fractions[] = {
        {0.5, 2, "1"}, {0.75, 4, "3"}, {0.0625, 16, "1"}, {0.5, 36, "i"}, {0.75, 2, "11"},
    };
    for (const auto& c : fractions) {
        Number_RadixFractionDigits(c.x, c.radix, out, 1100);
        EXPECT_STREQ(out, c.text) << c.x << " in radix " << c.radix;
    }
    Number_RadixFractionDigits(5e-324, 2, out, 1100);
    EXPECT_EQ(std::strlen(out), 1074u);
    // In radix 3 a half is 0.111... without end. The bound counts digits only, so the terminator
    // needs one more byte in the buffer.
    Number_RadixFractionDigits(0.5, 3, out, 20);
    EXPECT_EQ(std::strlen(out), 20u) << "the caller's bound ends a fraction that never does";
    EXPECT_EQ(Number_DigitValue('F', 16), 15);
    EXPECT_EQ(Number_DigitValue('f', 16), 15);
    EXPECT_EQ(Number_DigitValue('g', 16), -1);
    EXPECT_EQ(Number_DigitValue('Z', 36), 35);
    EXPECT_TRUE(Number_IsDigit('1', 2));
    EXPECT_FALSE(Number_IsDigit('2', 2));
}
