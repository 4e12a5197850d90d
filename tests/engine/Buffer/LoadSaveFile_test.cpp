// Sandboxed file objects: whole-file contents in memory, written back to
// the save area at close.
#include <gtest/gtest.h>

#include <cstring>

#include "Buffer/LoadSaveFile.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

namespace {

TEST(LoadSaveFile, OpenModes) {
    TempSandbox box;
    EXPECT_EQ(LoadSaveFile_Open("missing.txt", "rt"), nullptr);
    // Opening for writing needs no existing file, and closing creates one even when nothing was
    // written.
    LoadSaveFile* w = LoadSaveFile_Open("missing.txt", "w");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(LoadSaveFile_Close(w));
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "missing.txt"), "");

    // Appending to a file only the program directory holds saves the old
    // contents and the new bytes to the save area.
    TempSandbox::WriteFile(box.program + "shipped.bin", "old");
    LoadSaveFile* a = LoadSaveFile_Open("shipped.bin", "ab+");
    LoadSaveFile_Write(a, "+2", 1, 2);
    EXPECT_TRUE(LoadSaveFile_Close(a));
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "shipped.bin"), "old+2");
    // The program directory's copy stays untouched; only the save area is written.
    EXPECT_EQ(TempSandbox::ReadFile(box.program + "shipped.bin"), "old");
}

TEST(LoadSaveFile, SignatureSkippedInTextModeOnly) {
    TempSandbox box;
    TempSandbox::WriteFile(box.program + "bom.txt", "\xEF\xBB\xBFhi");
    LoadSaveFile* t = LoadSaveFile_Open("bom.txt", "rt");
    // The position counts from the start of the contents, so the three signature bytes show as 3.
    EXPECT_EQ(LoadSaveFile_Tell(t), 3);
    LoadSaveFile_Close(t);
    LoadSaveFile* b = LoadSaveFile_Open("bom.txt", "rb");
    EXPECT_EQ(LoadSaveFile_Tell(b), 0);
    LoadSaveFile_Close(b);
}

TEST(LoadSaveFile, TextAndCharacters) {
    TempSandbox box;
    LoadSaveFile* f = LoadSaveFile_Open("t.txt", "w");
    // A lone line feed gets a carriage return and an existing pair isn't doubled. The return value
    // counts the 9 bytes written, not the 7 given.
    EXPECT_EQ(LoadSaveFile_WriteText(f, "a\nb\r\nc\n"), 9);
    LoadSaveFile_Close(f);
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "t.txt"), "a\r\nb\r\nc\r\n");

    LoadSaveFile* m = LoadSaveFile_OpenFromMemory("x", 1);
    EXPECT_EQ(LoadSaveFile_ReadChar(m), 'x');
    // Reading past the end gives 255 and still moves the position, hence 2 in contents of one
    // byte.
    EXPECT_EQ(LoadSaveFile_ReadChar(m), 255);
    EXPECT_EQ(LoadSaveFile_Tell(m), 2);
    EXPECT_TRUE(LoadSaveFile_AtEnd(m));
    EXPECT_TRUE(LoadSaveFile_AtLineEnd(m));
    LoadSaveFile_Close(m);
}

TEST(LoadSaveFile, NumbersNeverReadPastTheContents) {
    // The consumed count includes leading spaces: 2 + 6 = 8 in the first case. An exponent without
    // digits is left unread, so "7e" stops after 1. Spaces alone report 0 but move the position to
    // 3.
    struct Case {
        const char* text;
        double value;
        int32_t consumed;
        int32_t position;
    } cases[] = {
        {"  -1.5e2xyz", -150, 8, 8},
        {"12.5", 12.5, 4, 4},
        {"7e", 7, 1, 1},
        {"+.5", 0.5, 3, 3},
        {"abc", 0, 0, 0},
        {"   ", 0, 0, 3},
        {"-", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The bytes are copied into a block with nothing after them.
        LoadSaveFile* f = LoadSaveFile_OpenFromMemory(c.text, int32_t(strlen(c.text)));
        // Starts at -1 so that the 0 expected from text without a number must have been written by
        // the call.
        double value = -1;
        EXPECT_EQ(LoadSaveFile_ReadReal(f, &value), c.consumed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(LoadSaveFile_Tell(f), c.position) << c.text;
        LoadSaveFile_Close(f);
    }
}

TEST(LoadSaveFile, FailedWriteBackIsAFailure) {
    TempSandbox box;
    ConsoleCapture console;
    // Opening succeeds because nothing reaches the disk before the close, where the name is
    // refused and the failure shows.
    LoadSaveFile* f = LoadSaveFile_Open("/elsewhere/out.txt", "w");
    ASSERT_NE(f, nullptr);
    LoadSaveFile_Write(f, "x", 1, 1);
    EXPECT_FALSE(LoadSaveFile_Close(f));
    EXPECT_TRUE(console.Contains("Error! not allowing save with filename"));
}

} // namespace
