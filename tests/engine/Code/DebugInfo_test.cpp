/*
 * Maps a code offset to its line table entry, and the source position in that entry to a line
 * number, a file name or the text of the line. Positions count bytes, and one past the end is
 * taken as the last byte. Most tests build a single entry by hand, so position handling is checked
 * apart from the table search.
 */
#include <gtest/gtest.h>

#include <string>

#include "Code/DebugInfo.h"
#include "Platform/MemoryManager.h"

namespace {

const VMLineEntry kTable[] = {{8, 0}, {20, 5}, {40, 9}};
// The table size is passed in 32-bit words, not entries: three entries of two words each.
constexpr int32_t kWords = 6;

TEST(DebugInfo, FindLineEntryTakesTheLastEntryAtOrBefore) {
    struct Case {
        int32_t offset;
        const VMLineEntry* entry;
    } cases[] = {{4, nullptr}, {8, &kTable[0]}, {19, &kTable[0]}, {20, &kTable[1]}, {1000, &kTable[2]}};
    for (const Case& c : cases) EXPECT_EQ(DebugInfo_FindLineEntry(kTable, kWords, c.offset), c.entry) << c.offset;
    EXPECT_EQ(DebugInfo_FindLineEntry(nullptr, 0, 8), nullptr);
    EXPECT_EQ(DebugInfo_GetLineNumber(DebugInfo_FindLineEntry(kTable, kWords, 4), "a\nb", nullptr), -1);
}

int32_t LineAt(uint32_t position, const char* source, std::string* name = nullptr) {
    VMLineEntry entry{0, position};
    char* copy = nullptr;
    // The name is requested only when the caller wants it. The function allocates the copy and the
    // caller frees it; copy stays null when no directive applies, which becomes an empty name
    // here.
    int32_t line = DebugInfo_GetLineNumber(&entry, source, name ? &copy : nullptr);
    if (name) *name = copy ? copy : "";
    MemFree(copy);
    return line;
}

TEST(DebugInfo, LineNumbersCountNewlines) {
    const char* source = "one\ntwo\n\xC3\xA9t\xC3\xA9\nfour";
    struct Case {
        uint32_t position;
        int32_t line;
    } cases[] = {
        {0, 1}, {2, 1}, {3, 2},   // on the first line's newline: the next line
        {4, 2}, {9, 3},           // inside a line of two-byte characters
        {12, 3}, {13, 4}, {17, 4}, {500, 4},   // past the end: the last byte
    };
    for (const Case& c : cases) EXPECT_EQ(LineAt(c.position, source), c.line) << c.position;
    EXPECT_EQ(LineAt(5, ""), -1);
    VMLineEntry entry{0, 0};
    EXPECT_EQ(DebugInfo_GetLineNumber(&entry, nullptr, nullptr), -1);
    EXPECT_EQ(DebugInfo_GetLineNumber(nullptr, source, nullptr), -1);
}

TEST(DebugInfo, LineDirectivesRenumber) {
    // The directive gives its number to the line after it, so "hundred" is 100 and "hundred one"
    // is 101. Position 0 lies before the directive and keeps its plain number, with no name.
    const std::string source = "a\n#line gen_file 100\nhundred\nhundred one\n";
    std::string name;
    EXPECT_EQ(LineAt(uint32_t(source.find("hundred one")), source.c_str(), &name), 101);
    EXPECT_EQ(name, "gen_file");
    EXPECT_EQ(LineAt(uint32_t(source.find("hundred")), source.c_str()), 100);
    EXPECT_EQ(LineAt(0, source.c_str(), &name), 1);
    EXPECT_EQ(name, "");
    // A directive on the very first line is ordinary text.
    EXPECT_EQ(LineAt(20, "#line x 50\nb\nc\nd e f"), 4);
}

TEST(DebugInfo, SourceLines) {
    const char* source = "first\nsecond line\nthird";
    struct Case {
        uint32_t position;
        const char* line;
    } cases[] = {{0, "first"}, {5, "first"}, {6, "second line"}, {20, "third"}, {900, "third"}};
    for (const Case& c : cases) {
        VMLineEntry entry{0, c.position};
        EXPECT_STREQ(DebugInfo_GetSourceLine(&entry, source), c.line) << c.position;
    }
    EXPECT_STREQ(DebugInfo_GetSourceLine(nullptr, source), "<unknown source line>");

    std::string longLine = "x\n" + std::string(300, 'y') + "\nz";
    // Position 10 falls inside the long line in the first text and inside the only line of the
    // second, so one entry serves both.
    VMLineEntry entry{0, 10};
    EXPECT_EQ(std::string(DebugInfo_GetSourceLine(&entry, longLine.c_str())), std::string(255, 'y'));
    // A two-byte character that would pass byte 255 is left out whole.
    std::string wide = std::string(254, 'w') + "\xC3\xA9";
    EXPECT_EQ(std::string(DebugInfo_GetSourceLine(&entry, wide.c_str())), std::string(254, 'w'));
}

}  // namespace
