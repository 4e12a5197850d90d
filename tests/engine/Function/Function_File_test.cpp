// Text, binary and legacy files through their built-ins.
#include "support/FileFixture.h"

namespace {

using Files = FileTest;

TEST_F(Files, TextLinesAndNumbers) {
    TempSandbox::WriteFile(box.program + "lines.txt", "first\r\nsecond line\r\n12.5 -3e2\r\n");
    Val f = Call("file_text_open_read", {"lines.txt"});
    // Valid handles start at 1 and a failed open gives -1.
    ASSERT_GE(f.Real(), 1);
    EXPECT_EQ(Call("file_text_read_string", {f}).Text(), "first");
    // Reading a string stops in front of the line end and does not consume it; only readln moves
    // to the next line.
    EXPECT_EQ(Call("file_text_read_string", {f}).Text(), "");   // still at the line end
    EXPECT_EQ(Call("file_text_eoln", {f}).Real(), 1);
    // What is left of the line is returned with its line end, here just the two end characters.
    EXPECT_EQ(Call("file_text_readln", {f}).Text(), "\r\n");
    EXPECT_EQ(Call("file_text_readln", {f}).Text(), "second line\r\n");
    EXPECT_EQ(Call("file_text_read_real", {f}).Real(), 12.5);
    // The space between the numbers is skipped and the exponent is understood: -3e2 is -300.
    EXPECT_EQ(Call("file_text_read_real", {f}).Real(), -300);
    // This consumes the last line end. With nothing behind it, end of file and end of line are
    // both true.
    Call("file_text_readln", {f});
    EXPECT_EQ(Call("file_text_eof", {f}).Real(), 1);
    EXPECT_EQ(Call("file_text_eoln", {f}).Real(), 1);
    Call("file_text_close", {f});
    EXPECT_FALSE(errors.Any());
}

TEST_F(Files, WritingReachesTheDiskAtClose) {
    Val f = Call("file_text_open_write", {"out/data.txt"});
    // The bare line feed in the string is written as a carriage return and a line feed, as the
    // file's contents below show.
    Call("file_text_write_string", {f, "a\nb"});
    Call("file_text_writeln", {f});
    Call("file_text_write_real", {f, 0.5});
    // Each real is followed by a space, which is what keeps 0.5 and 2 apart when they are read
    // back.
    Call("file_text_write_real", {f, 2});
    // Up to the close the text exists only in memory, so nothing is on the disk yet.
    EXPECT_FALSE(File_Exists(box.save + "out/data.txt"));
    EXPECT_EQ(Call("file_text_close", {f}).Real(), 0);
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "out/data.txt"), "a\r\nb\r\n0.5 2 ");

    Val r = Call("file_text_open_read", {"out/data.txt"});
    Call("file_text_readln", {r});
    Call("file_text_readln", {r});
    EXPECT_EQ(Call("file_text_read_real", {r}).Real(), 0.5);
    EXPECT_EQ(Call("file_text_read_real", {r}).Real(), 2);
    Call("file_text_close", {r});

    Val empty = Call("file_text_open_write", {"empty.txt"});
    // Closing creates the file even when nothing was written.
    Call("file_text_close", {empty});
    EXPECT_TRUE(File_Exists(box.save + "empty.txt"));
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "empty.txt"), "");
}

TEST_F(Files, AppendStartsFromTheShippedFile) {
    TempSandbox::WriteFile(box.program + "log.txt", "old");
    // The old text comes from the program folder, but the joined result goes to the save folder
    // and the shipped file stays as it was.
    Val f = Call("file_text_open_append", {"log.txt"});
    Call("file_text_write_string", {f, "+new"});
    Call("file_text_close", {f});
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "log.txt"), "old+new");
    EXPECT_EQ(TempSandbox::ReadFile(box.program + "log.txt"), "old");
}

TEST_F(Files, SlotLimitsAndRefusals) {
    TempSandbox::WriteFile(box.program + "x.txt", "x");
    std::vector<Val> open;
    // Handles run from 1 to 31, so the 32nd open text file is refused.
    for (int i = 0; i < 31; ++i) open.push_back(Call("file_text_open_read", {"x.txt"}));
    EXPECT_EQ(open.back().Real(), 31);
    EXPECT_EQ(Call("file_text_open_read", {"x.txt"}).Real(), -1);
    EXPECT_TRUE(errors.Reported("Cannot open another file (maximum exceeded)."));
    EXPECT_GE(Call("file_bin_open", {"x.txt", 0}).Real(), 1);   // the other table still has room
    for (const Val& f : open) Call("file_text_close", {f});

    errors.Reset();
    EXPECT_EQ(Call("file_text_open_read", {"missing.txt"}).Real(), -1);
    EXPECT_TRUE(errors.console.Contains("ERROR!!! :: Failed to open file: missing.txt\n"));
    EXPECT_EQ(Call("file_text_open_from_string", {3}).Real(), -1);
    EXPECT_TRUE(errors.console.Contains("ERROR!!! :: wrong type for filename\n"));
    // A name that climbs out of the save folder is refused with the same -1 as a missing file.
    EXPECT_EQ(Call("file_text_open_write", {"../escape.txt"}).Real(), -1);
    // Handle 5 was closed in the loop above, so it counts as not opened.
    Call("file_text_read_string", {5});
    EXPECT_TRUE(errors.Reported("File is not opened for reading."));
}

TEST_F(Files, FromString) {
    Val f = Call("file_text_open_from_string", {"one\ntwo"});
    EXPECT_EQ(Call("file_text_read_string", {f}).Text(), "one");
    Call("file_text_readln", {f});
    EXPECT_EQ(Call("file_text_read_string", {f}).Text(), "two");
    Call("file_text_close", {f});
}

TEST_F(Files, Binary) {
    TempSandbox::WriteFile(box.program + "data.bin", std::string("\x01\x02\x03", 3));
    // Mode 2 both reads and writes. As the file is shipped, the changes go to a copy in the save
    // folder.
    Val b = Call("file_bin_open", {"data.bin", 2});
    EXPECT_EQ(Call("file_bin_size", {b}).Real(), 3);
    // Reading and writing share one position: the byte written at 0 moves it to 1, and the read
    // then returns the second byte, 2.
    Call("file_bin_write_byte", {b, 0x41});
    EXPECT_EQ(Call("file_bin_position", {b}).Real(), 1);
    EXPECT_EQ(Call("file_bin_read_byte", {b}).Real(), 2);
    Call("file_bin_close", {b});
    EXPECT_EQ(TempSandbox::ReadFile(box.program + "data.bin"), std::string("\x01\x02\x03", 3));
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "data.bin"), std::string("\x41\x02\x03", 3));

    Val ro = Call("file_bin_open", {"data.bin", 0});
    // Mode 0 only reads, and a write to it is dropped without an error. Mode 1 only writes, but
    // there a read does report an error and gives 0.
    Call("file_bin_write_byte", {ro, 9});
    EXPECT_FALSE(errors.Any());
    Val wo = Call("file_bin_open", {"new.bin", 1});
    EXPECT_EQ(Call("file_bin_read_byte", {wo}).Real(), 0);
    EXPECT_TRUE(errors.Reported("Error reading byte."));
    Call("file_bin_write_byte", {wo, 7});
    // Rewriting empties the file and goes back to its start, so the 7 is gone and the 8 is the
    // only byte.
    Call("file_bin_rewrite", {wo});
    Call("file_bin_write_byte", {wo, 8});
    Call("file_bin_close", {wo});
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "new.bin"), "\x08");
    Call("file_bin_close", {ro});
}

TEST_F(Files, LegacyFileGoesThroughTheSandbox) {
    // These calls take no handle: they work on one current file, which stays open until
    // file_close.
    Call("file_open_write", {"legacy.txt"});
    Call("file_write_string", {"value"});
    // The real is padded to ten characters with four decimals, so 1.5 becomes four spaces and
    // 1.5000.
    Call("file_write_real", {1.5});
    Call("file_writeln");
    Call("file_close");
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "legacy.txt"), "value    1.5000\r\n");

    Call("file_open_read", {"legacy.txt"});
    EXPECT_EQ(Call("file_read_string").Text(), "value    1.5000");
    // The line end comes back as a bare line feed although the disk holds both characters;
    // file_text_readln returns both.
    EXPECT_EQ(Call("file_readln").Text(), "\n");
    EXPECT_EQ(Call("file_eof").Real(), 1);
    Call("file_close");

    // A name outside the save area is refused with an error, not opened.
    Call("file_open_write", {"/tmp/kestrune-outside.txt"});
    EXPECT_TRUE(errors.Reported("Error opening file for writing."));
    EXPECT_FALSE(File_Exists("/tmp/kestrune-outside.txt"));
    errors.Reset();
    // The refused open left no current file, so the write finds nothing to write to.
    Call("file_write_string", {"x"});
    EXPECT_TRUE(errors.Reported("File not opened for writing."));
    Call("file_open_append", {Val()});
    EXPECT_TRUE(errors.Reported("Error opening file for appending."));
}

TEST_F(Files, FailedWriteBackIsReported) {
    // Opening and writing succeed because the data is held in memory, which moves any trouble with
    // the folder to the close.
    Val f = Call("file_text_open_write", {"locked/out.txt"});
    Call("file_text_write_string", {f, "data"});
    // The folder becomes a file: the write back cannot land.
    File_RemoveDirectoryTree(box.save + "locked");
    // With a plain file named locked in its place, the path locked/out.txt can no longer be
    // created.
    TempSandbox::WriteFile(box.save + "locked", "blocker");
    EXPECT_EQ(Call("file_text_close", {f}).Real(), -1);
    EXPECT_TRUE(errors.console.Contains("Error! failed to write file"));
}

} // namespace
