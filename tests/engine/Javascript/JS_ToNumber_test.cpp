/*
 * Checks the conversion of texts and values to numbers: a text must be a number as a whole, with
 * blank edges allowed, and anything left over gives NaN.
 */
#include "Javascript/JS_ToNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

TEST(JS_ToNumber, WholeTextsOnly) {
    const struct { const char* text; double expected; } cases[] = {
        {"12", 12}, {"  -1.5e3\n", -1500}, {"", 0}, {"   ", 0}, {"0x1f", 31}, {"0XFF", 255},
        {"Infinity", HUGE_VAL}, {"-Infinity", -HUGE_VAL}, {"+Infinity", HUGE_VAL}, {".5", 0.5}, {"5.", 5},
    };
    for (const auto& c : cases) EXPECT_EQ(JS_TextToNumber(c.text), c.expected) << c.text;
    // The prefix 0x needs digits and takes no sign, and Infinity is case-sensitive.
    for (const char* bad : {"abc", "12abc", "1e", "0x", "0xg", "-0x10", "infinity", ".", "+", "1 2"})
        EXPECT_TRUE(std::isnan(JS_TextToNumber(bad))) << bad;
}

TEST(JS_ToNumber, IgnoresTheUserLocale) {
    // A locale with a decimal comma must not change how "1.5" reads.
    const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(JS_TextToNumber("1.5"), 1.5);
    // set is null when the locale could not be selected; nothing changed then, so nothing is
    // restored.
    if (set) std::setlocale(LC_NUMERIC, "C");
}

TEST(JS_ToNumber, ValuesByKind) {
    ScriptValue out, v;
    ScriptValue_InitUndefined(&out);
    ScriptValue_InitInt32(&v, 7);
    JS_ToNumber(&out, &v);
    // An Int32 input comes out as a Real.
    EXPECT_EQ(out.kind, ValueKind::Real);
    EXPECT_EQ(out.real, 7);
    ScriptValue_InitUndefined(&v);
    JS_ToNumber(&out, &v);
    EXPECT_TRUE(std::isnan(out.real));
    v.kind = ValueKind::Null;
    JS_ToNumber(&out, &v);
    EXPECT_EQ(out.real, 0);
}
