#include "Code/TextNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <ios>

TEST(TextNumber, WholeTextsReadAsNumbers) {
    const struct { const char* text; double expected; } cases[] = {
        {" 12 ", 12}, {"", 0}, {"   ", 0}, {"0x1F", 31}, {"0x", NAN}, {"1X5", NAN},
        {"0x100000000", 4294967296.0}, {"-Infinity", -INFINITY}, {"+Infinity", INFINITY}, {"Infinity", INFINITY},
        {"Infinityx", NAN}, {"1e3", 1000}, {"1e", NAN}, {"+.5", 0.5}, {"5.", 5}, {".", NAN}, {"-0x10", NAN},
        {"\xE3\x80\x80" "7\xE2\x80\xA8", 7}, {"1e400", INFINITY}, {"-1e400", -INFINITY}, {"1e-400", 0},
        {"12abc", NAN}, {"infinity", NAN}, {"1 2", NAN}, {"\xFF", NAN},
    };
    for (const auto& c : cases) {
        const double got = TextNumber_Read(c.text);
        if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(got)) << '"' << c.text << '"';
        else EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    }
    // A locale with a decimal comma does not change how "1.5" reads.
    const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(TextNumber_Read("1.5"), 1.5);
    if (set) std::setlocale(LC_NUMERIC, "C");
}

TEST(TextNumber, WhiteSpace) {
    const struct { uint32_t c; bool white; } cases[] = {
        {0x20, true}, {0x09, true}, {0xA0, true}, {0x2028, true}, {0x1680, true}, {0x3000, true},
        {0x200B, true}, {0x0903, true}, {0x2029, true}, {0xFEFF, true}, {0xE000, true},
        {0x41, false}, {0x30, false}, {0x85, false}, {0x110000, false}, {0x4E00, false},
    };
    for (const auto& c : cases) EXPECT_EQ(TextNumber_IsWhiteSpace(c.c), c.white) << std::hex << c.c;
}
