// The string built-ins and the UTF-8 routines under them.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "Code/ValueOperators.h"
#include "Function/Function_Math.h"
#include "Support/UTF8.h"
#include "support/ScriptCall.h"

namespace {

class StringTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Builtin_FindIndex("string_length") < 0) Math_RegisterFunctions();
    }
    ErrorCatcher errors;
};

std::string S(const char* name, std::initializer_list<Val> args) { return Call(name, args).Text(); }
double StringReal(const char* name, std::initializer_list<Val> args) { return Call(name, args).Real(); }

const char kAEuro[] = "a\xC3\xA9\xE2\x82\xAC";   // a, e acute, euro sign

// string() of a number shares the holder of that number's text made
// lately; a join onto one result gives that value a text of its own and
// leaves the next string() of the number as it was.
TEST_F(StringTest, NumberTextsAreSharedAndNeverChanged) {
    Val a = Call("string", {5});
    Val b = Call("string", {5});
    EXPECT_EQ(a.v.str, b.v.str);
    Val x("x");
    ScriptValue_Add(&b.v, &b.v, &x.v);
    EXPECT_EQ(b.Text(), "5x");
    EXPECT_EQ(Call("string", {5}).Text(), "5");
    EXPECT_EQ(a.Text(), "5");
    for (double d : {-0.0, 0.0, 1.5, 1e300, std::nan("")}) {
        char expected[REAL_TEXT_MAX];
        const int32_t length = Real_ToText(d, expected, sizeof expected);
        EXPECT_EQ(Call("string", {d}).Text(), std::string(expected, size_t(length))) << d;
    }
}

TEST_F(StringTest, LengthsAndCharacters) {
    EXPECT_EQ(StringReal("string_length", {kAEuro}), 3);
    EXPECT_EQ(StringReal("string_byte_length", {kAEuro}), 6);
    EXPECT_EQ(StringReal("string_length", {Val()}), 0);
    EXPECT_EQ(S("string_char_at", {"abc", 0}), "a");
    EXPECT_EQ(S("string_char_at", {"abc", 4}), "");
    EXPECT_EQ(StringReal("string_ord_at", {"abc", 4}), -1);
    EXPECT_EQ(StringReal("string_ord_at", {kAEuro, 3}), 0x20AC);
    EXPECT_EQ(StringReal("ord", {kAEuro + 1}), 0xE9);
    EXPECT_EQ(StringReal("ord", {""}), 0);
    EXPECT_EQ(S("chr", {65}), "A");
    EXPECT_EQ(S("chr", {0x20AC}), "\xE2\x82\xAC");
    EXPECT_EQ(S("chr", {0}), "");
    EXPECT_EQ(S("ansi_char", {0xE9}), "\xE9");
}

TEST_F(StringTest, CopyDeleteInsert) {
    EXPECT_EQ(S("string_copy", {"hello", 0, 2}), "he");
    EXPECT_EQ(S("string_copy", {"hello", 4, 10}), "lo");
    EXPECT_EQ(S("string_copy", {"hello", 9, 2}), "");
    EXPECT_EQ(S("string_copy", {"hello", 1, -2}), "");
    EXPECT_EQ(S("string_delete", {"abcdef", 3, 2}), "abef");
    EXPECT_EQ(S("string_delete", {"abcdef", 3, 0}), "abcdef");
    EXPECT_EQ(S("string_delete", {"abcdef", 7, 1}), "abcdef");
    EXPECT_EQ(S("string_delete", {"abcdef", 5, 10}), "abcd");
    EXPECT_EQ(S("string_insert", {"XY", "abc", 0}), "XYabc");
    EXPECT_EQ(S("string_insert", {"XY", "abc", 99}), "abcXY");
    EXPECT_EQ(S("string_insert", {"-", kAEuro, 3}), std::string("a\xC3\xA9-\xE2\x82\xAC"));
}

// A character beyond 16 bits (as typed text stores it: one four-byte
// sequence) is one character to every routine; none cuts it.
TEST_F(StringTest, AFourByteCharacterIsOneCharacter) {
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string text = "a" + smile + "b";
    EXPECT_EQ(StringReal("string_length", {text.c_str()}), 3);
    EXPECT_EQ(S("string_char_at", {text.c_str(), 2}), smile);
    EXPECT_EQ(S("string_char_at", {text.c_str(), 3}), "b");
    EXPECT_EQ(S("string_delete", {text.c_str(), 2, 1}), "ab");
    EXPECT_EQ(S("string_delete", {text.c_str(), 3, 1}), "a" + smile);
    EXPECT_EQ(S("string_copy", {text.c_str(), 2, 2}), smile + "b");
    EXPECT_EQ(StringReal("string_pos", {"b", text.c_str()}), 3);
    // Cut short before the terminator, it is still the last character.
    EXPECT_EQ(StringReal("string_length", {"a\xF0\x9F"}), 2);
}

TEST_F(StringTest, SearchCountReplace) {
    EXPECT_EQ(StringReal("string_pos", {"", "abc"}), 0);
    EXPECT_EQ(StringReal("string_pos", {"c", "abc"}), 3);
    EXPECT_EQ(StringReal("string_pos", {"\xE2\x82\xAC", kAEuro}), 3);
    EXPECT_EQ(StringReal("string_count", {"aa", "aaaa"}), 3);
    EXPECT_EQ(StringReal("string_count", {"", "abc"}), 3);
    EXPECT_EQ(S("string_replace_all", {"aaa", "a", "aa"}), "aaaaaa");
    EXPECT_EQ(S("string_replace", {"aaa", "a", "b"}), "baa");
    EXPECT_EQ(S("string_replace", {"abc", "", "x"}), "abc");
}

TEST_F(StringTest, BytesCaseFilters) {
    EXPECT_EQ(StringReal("string_byte_at", {"\xC3\xA9", 1}), -61);
    EXPECT_EQ(StringReal("string_byte_at", {"abc", 10}), 99);
    EXPECT_EQ(StringReal("string_byte_at", {"", 1}), 0);
    EXPECT_EQ(S("string_set_byte_at", {"abc", 2, 0x5A}), "aZc");
    EXPECT_EQ(S("string_set_byte_at", {"abc", 4, 0x5A}), "abc");
    EXPECT_TRUE(errors.Reported("string_set_byte_at : index beyond end of string"));
    EXPECT_EQ(S("string_upper", {"abc \xC3\xA9"}), "ABC \xC3\x89");
    EXPECT_EQ(S("string_lower", {"ABC \xC3\x89"}), "abc \xC3\xA9");
    EXPECT_EQ(S("string_letters", {"a1-B2\xC3\xA9"}), "aB");
    EXPECT_EQ(S("string_digits", {"a1-B2\xC3\xA9"}), "12");
    EXPECT_EQ(S("string_lettersdigits", {"a1-B2\xC3\xA9"}), "a1B2");
    EXPECT_EQ(S("string_repeat", {"ab", 0}), "");
    EXPECT_EQ(S("string_repeat", {"ab", 3}), "ababab");
}

TEST_F(StringTest, Conversions) {
    EXPECT_EQ(S("string_hash_to_newline", {"a#b\\#c"}), "a\r\nb\\#c");
    EXPECT_EQ(S("string_format", {3.14159, 5, 2}), "   3.14");
    EXPECT_EQ(S("string_format", {"x", 5, 2}), "x");
    // No fixed buffer: a wide field is printed in full.
    EXPECT_EQ(S("string_format", {1, 400, 0}).size(), 400u);
    EXPECT_EQ(S("string", {0.5}), "0.50");
    EXPECT_EQ(S("string", {3}), "3");
    EXPECT_EQ(StringReal("real", {"12abc"}), 12);
    EXPECT_EQ(Call("int64", {5}).Kind(), ValueKind::Int64);
}

// string() of a Real is written straight into its shared string: the very
// text of the value's general conversion, at the edges too.
TEST_F(StringTest, StringOfARealIsTheValueText) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double d : {0.0, -0.0, 0.5, -0.5, 3.0, -7.0, 1e15, 9007199254740993.0, 9.3e18, -9.3e18, 1e300, -1e-300,
                     4.9e-324, 0.125, 2.675, inf, -inf, std::nan(""), -std::nan("")}) {
        Val v(d);
        Val s = Call("string", {v});
        ValueTextBuffer b;
        ValueTextBuffer_Init(&b, 8);
        ScriptValue_ToText(&b, &v.v);
        EXPECT_EQ(s.Text(), std::string(b.start)) << d;
        ValueTextBuffer_Free(&b);
        EXPECT_EQ(StringReal("string_length", {s}), double(s.Text().size())) << d;
    }
}

// Whole numbers below 2^32 are written by a short path of their own: the
// digits are std::to_chars's at every length and at the edges of the range.
TEST_F(StringTest, WholeNumbersAreTheirDigits) {
    std::vector<double> cases = {0.0, -0.0, 4294967295.0, 4294967296.0, 4294967295.5, -1.0, 1e15};
    for (double p = 1; p <= 1e10; p *= 10)
        for (double d : {p - 1, p, p + 1}) cases.push_back(d);
    for (double d : cases) {
        char want[32];
        const auto whole = static_cast<int64_t>(d);
        char* end = static_cast<double>(whole) == d ? std::to_chars(want, want + sizeof want, whole).ptr
                                                          : std::to_chars(want, want + sizeof want, d,
                                                                          std::chars_format::fixed, 2).ptr;
        char got[REAL_TEXT_MAX];
        EXPECT_EQ(std::string(got, size_t(Real_ToText(d, got, sizeof got))), std::string(want, end)) << d;
    }
}

// The count kept with a holder, known at once for plain ASCII or counted
// once, is the count of the text, for every way a string is made.
TEST_F(StringTest, KeptLengthIsTheCountOfTheText) {
    const char* const texts[] = {"", "x", "plain ascii", kAEuro, "ab\xE2", "\xE2", "\xF0\x9F\x98\x80!", "\x7F\x80"};
    for (const char* a : texts)
        for (const char* b : texts) {
            Val left(a), right(b), joined;
            ScriptValue_Add(&joined.v, &left.v, &right.v);
            const std::string text = joined.Text();
            for (int twice = 0; twice < 2; ++twice)  // counted, then kept
                EXPECT_EQ(StringReal("string_length", {joined}), UTF8_Length(text.c_str()))
                    << "\"" << a << "\" + \"" << b << "\"";
            EXPECT_EQ(StringReal("string_length", {left}), UTF8_Length(a)) << a;
        }
    // Bytes past a zero are not characters.
    Val withZero;
    ScriptValue_SetStringHolder(&withZero.v, SharedString_NewLength("ab\0cd", 5));
    Val joined;
    ScriptValue_Add(&joined.v, &withZero.v, &withZero.v);
    EXPECT_EQ(StringReal("string_length", {withZero}), 2);
    EXPECT_EQ(StringReal("string_length", {joined}), 2);
}

TEST(UTF8, SteppingStopsAtTheEnd) {
    // A three-byte lead right before the terminator is the last character.
    const char cut[] = "ab\xE2";
    EXPECT_EQ(UTF8_Length(cut), 3);
    const char* p = cut + 2;
    UTF8_NextChar(p);
    EXPECT_EQ(*p, 0);
    const char* path = "dir/file";
    EXPECT_EQ(UTF8_FindLastOfTwo(path, '/', '\\'), path + 3);
    EXPECT_EQ(UTF8_CompareNoCase("ABC", "abc"), 0);
    EXPECT_NE(UTF8_CompareNoCase("ABD", "abc"), 0);
}

} // namespace
