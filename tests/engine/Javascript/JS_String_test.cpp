/*
 * Checks the conversions between UTF-8 text and UTF-16 code units, along with searching, separator
 * matching and text building. Decoding is tried through a cursor that yields one code point at a
 * time. Encoding starts from units written out by hand, so broken surrogate sequences can be tried
 * too.
 */
#include "Javascript/JS_String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Javascript/JsFixtures.h"
#include "Platform/MemoryManager.h"

using namespace jsfix;

namespace js_string_test {
// A negative length leaves the end to the terminator; otherwise the byte count ends the text. One
// more read at the end must give 0.
std::vector<uint32_t> CodePoints(const char* text, int32_t length = -1) {
    UTF8Cursor c = length < 0 ? UTF8Cursor(text) : UTF8Cursor(text, length);
    std::vector<uint32_t> out;
    while (!c.AtEnd()) out.push_back(c.Next());
    EXPECT_EQ(c.Next(), 0u) << "the end reads as 0";
    return out;
}
std::string FromUnits(std::vector<uint16_t> units) {
    C_UTF16String s("");
    // The units are put in directly, in memory from MemAlloc, so sequences that no valid text
    // decodes to can be tested.
    s.units = static_cast<uint16_t*>(MemAlloc(units.size() * 2));
    std::copy(units.begin(), units.end(), s.units);
    s.count = int32_t(units.size());
    ScriptValue out = Undefined();
    s.SubstringToValue(&out, 0, s.count);
    std::string text = TextOf(out);
    ScriptValue_Free(&out);
    return text;
}
}  // namespace js_string_test
using namespace js_string_test;

TEST(JS_String, UnitsOfTextAboveTheBasicPlane) {
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, e-acute, euro, grinning face
    C_UTF16String s(text);
    // One unit for each of the first three characters and two for the last, out of ten bytes.
    ASSERT_EQ(s.count, 5);
    EXPECT_EQ(s.units[3], 0xD83D);
    EXPECT_EQ(s.units[4], 0xDE00);
    ScriptValue v = Text(text);
    EXPECT_EQ(UTF8_CodeUnitAt(&v, 2), 0x20AC);
    EXPECT_EQ(UTF8_CodeUnitAt(&v, 3), 0xD83D);
    EXPECT_EQ(UTF8_CodeUnitAt(&v, 4), 0xDE00);
    EXPECT_EQ(UTF8_CodeUnitAt(&v, 5), 0);
    EXPECT_EQ(UTF8_CodeUnitAt(&v, -1), 0);
    ScriptValue_Free(&v);
    EXPECT_EQ(CodePoints("\xD0\x9F\xD1\x80"), (std::vector<uint32_t>{0x41F, 0x440})) << "Cyrillic, two bytes each";
    EXPECT_EQ(C_UTF16String("").count, 0);
}

TEST(JS_String, MalformedTextReadsBadBytesAsReplacements) {
    // A bad byte gives one U+FFFD and the cursor moves on by that byte alone, so the A after a
    // cut-off F0 9F survives. F4 90 80 80 would be 0x110000, one past the last code point, which
    // is F4 8F BF BF.
    const struct { const char* text; int32_t length; std::vector<uint32_t> points; } cases[] = {
        {"\x80" "a", -1, {0xFFFD, 'a'}},           // a stray continuation byte
        {"a\xE2\x82", -1, {'a', 0xFFFD, 0xFFFD}},  // cut short by the end
        {"\xF0\x9F" "A", -1, {0xFFFD, 0xFFFD, 'A'}},
        {"\xFF\xFE", -1, {0xFFFD, 0xFFFD}},
        {"\xE2\x82\xAC", 2, {0xFFFD, 0xFFFD}},     // the length ends it before the terminator
        {"\xF4\x90\x80\x80", -1, {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
        {"\xF6\xA8\xA8\xA8", -1, {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xF4\x8F\xBF\xBF", -1, {0x10FFFF}},
    };
    for (const auto& c : cases) EXPECT_EQ(CodePoints(c.text, c.length), c.points) << c.text;
}

TEST(JS_String, SubstringsWriteUtf8) {
    // A high surrogate is dropped when another unit follows that is not its low half, as in D83D
    // 0041 and D800 D83D DE00. A surrogate standing alone is written in three bytes.
    const struct { std::vector<uint16_t> units; std::string text; } cases[] = {
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0x007F}, "\x7F"},
        {{0x07FF}, "\xDF\xBF"},
        {{0xFFFF}, "\xEF\xBF\xBF"},
        {{0xE000}, "\xEE\x80\x80"},
        {{0xD83D, 0x0041}, "A"},
        {{0xD83D}, "\xED\xA0\xBD"},
        {{0xDE00}, "\xED\xB8\x80"},
        {{0xD800, 0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(FromUnits(c.units), c.text);
}

TEST(JS_String, IndexOfAndSplitMatch) {
    C_UTF16String hay("abcabc"), bc("bc"), empty(""), longer("abcabcd");
    C_UTF16String four("abcd");
    EXPECT_EQ(hay.IndexOf(bc, 0), 1);
    EXPECT_EQ(hay.IndexOf(bc, 2), 4);
    EXPECT_EQ(hay.IndexOf(bc, 5), -1);
    // A start past the end is cut to the length, 4, where the empty text matches.
    EXPECT_EQ(four.IndexOf(empty, 10), 4);
    EXPECT_EQ(four.IndexOf(empty, 1), 1);
    EXPECT_EQ(hay.IndexOf(longer, 0), -1);
    JS_SplitMatchState m;
    EXPECT_TRUE(JS_SplitMatch("a,b", 1, ",", &m));
    // endIndex is the position just after the separator.
    EXPECT_EQ(m.endIndex, 2);
    EXPECT_FALSE(JS_SplitMatch("a,b", 0, ",", &m));
    EXPECT_FALSE(JS_SplitMatch("a,b", 2, ",b,", &m));
}

TEST(JS_String, TextBuilderGrowsPastItsFirstSize) {
    JS_TextBuilder b;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        b.Append("0123456789");
        expected += "0123456789";
    }
    // Of 0x141 the builder keeps 0x41, an A, so the length is 5000 times 10 plus 1.
    b.AppendChar(0x141);  // the low byte
    expected += 'A';
    EXPECT_EQ(b.Length(), 50001);
    EXPECT_EQ(std::string(b.Text()), expected);
}
