#pragma once
// Numbers as text: the shortest decimal digits that read back as the same
// double, laid out in fixed or exponent notation as ECMAScript asks, and
// the digit helpers of the radix conversions.

#include <cstdint>

// The text of x in the buffer; the end of the text (its terminating zero),
// or null when the buffer (at least 10 bytes) is too small.
char* Number_FormatShortest(char* buffer, double x, int32_t size);
// Lays out the significant digits d1..dk (no leading or trailing zeros) of
// the value 0.d1..dk x 10^n: exponent notation when n <= -6 or n > k + 20,
// else fixed. Null when the buffer is too small.
char* Number_FormatDigits(char* buffer, const char* digits, int32_t k, int32_t n, bool negative, int32_t size);
// Digits of a non-negative integral double in radix 2..36, most significant
// first, zero-terminated (at most 1025 bytes).
void Number_RadixIntegerDigits(double x, int radix, char* out);
// Fraction digits of x in (0, 1), until the fraction becomes 0 or
// maxDigits digits were written (the caller bounds non-terminating ones),
// zero-terminated.
void Number_RadixFractionDigits(double x, int radix, char* out, int32_t maxDigits);
// The value of a digit character below the radix (either case), or -1.
int Number_DigitValue(int c, int radix);
bool Number_IsDigit(int c, int radix);
