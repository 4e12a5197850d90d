/*
 * Checks the text helpers and the environment lookup on tables of literal inputs, with non-ASCII
 * letters in most groups because byte-wise handling would break them. The narrowing, trimming and
 * lookup calls hand back blocks that the caller releases with MemFree, while the newline
 * conversion rewrites its argument.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/RunFlags.h"
#include "Platform/Env.h"
#include "Platform/MemoryManager.h"
#include "Platform/Text.h"

namespace {

TEST(Text, NarrowingUtf16GivesUtf8) {
    struct Case { const char16_t* wide; const char* utf8; };
    const Case cases[] = {
        {u"plain", "plain"},
        {u"", ""},
        {u"caf\u00e9", "caf\xc3\xa9"},          // a low byte alone would be Latin-1
        {u"\u20ac5", "\xe2\x82\xac" "5"},        // 0x20AC: the low byte is 0xAC
        {u"\U0001F600", "\xf0\x9f\x98\x80"},     // a surrogate pair
        {u"a\xd800z", "a\xef\xbf\xbdz"},         // unpaired surrogate
    };
    for (const Case& c : cases) {
        char* narrow = Text_NarrowUTF16(c.wide);
        EXPECT_STREQ(narrow, c.utf8);
        MemFree(narrow);
    }
    EXPECT_EQ(Text_NarrowUTF16(nullptr), nullptr);
}

TEST(Text, HashNewlines) {
    struct Case { const char* in; const char* out; int codePoints; };
    // The count is of code points after conversion: `a\#b` goes in as four characters and comes
    // out as `a#b`, so 3.
    const Case cases[] = {
        {"a#b", "a\rb", 3},
        {"a\\#b", "a#b", 3},
        {"\\#", "#", 1},
        {"#", "\r", 1},
        {"\xc3\xa9#\xc3\xa9", "\xc3\xa9\r\xc3\xa9", 3},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        // The conversion writes in place, so each case needs a writable copy of its literal.
        std::string text = c.in;
        EXPECT_EQ(Text_ConvertHashNewlines(text.data(), false), c.codePoints) << c.in;
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
    std::string text = "a#\xc3\xa9";
    // With true the text stays as it is and only the count is given: 3, though the text has four
    // bytes.
    EXPECT_EQ(Text_ConvertHashNewlines(text.data(), true), 3);
    EXPECT_EQ(text, "a#\xc3\xa9");
}

TEST(Text, TrimRemovesOnlyControlBytesAndSpaces) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"  word\t\r\n", "word"},
        {" \xc3\xa9 ", "\xc3\xa9"},            // a two-byte letter is text
        {"\xe2\x82\xac", "\xe2\x82\xac"},
        {" \t ", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        char* kept = nullptr;
        Text_TrimCopy(&kept, c.in);
        // Null input also gives an allocated empty string, so every case has a block to free.
        ASSERT_NE(kept, nullptr);
        EXPECT_STREQ(kept, c.out);
        MemFree(kept);
    }
}

TEST(Text, TrimCopyOfTheOldTextItself) {
    char* text = static_cast<char*>(MemAlloc(16));
    std::strcpy(text, "  both  ");
    char* old = text;
    // Source and destination are one block here, so the trimmed copy has to be made before the old
    // text is given up.
    Text_TrimCopy(&text, text);
    EXPECT_NE(text, old);
    EXPECT_STREQ(text, "both");
    MemFree(text);
}

TEST(Env, CopiesTheValueOrGivesNull) {
    setenv("KESTRUNE_TEST_VARIABLE", "v\xc3\xa9", 1);
    char* value = Env_GetUTF8("KESTRUNE_TEST_VARIABLE");
    EXPECT_STREQ(value, "v\xc3\xa9");
    MemFree(value);
    unsetenv("KESTRUNE_TEST_VARIABLE");
    EXPECT_EQ(Env_GetUTF8("KESTRUNE_TEST_VARIABLE"), nullptr);
}

}  // namespace
