// File-system and file-name built-ins.
#include <sys/stat.h>
#include <unistd.h>

#include "support/FileFixture.h"

namespace {

using FileSystem = FileTest;

TEST_F(FileSystem, ExistsDeleteCopyRename) {
    // Files shipped in the program folder can be read but not changed; what scripts write lands in
    // the save folder, which is searched as well.
    TempSandbox::WriteFile(box.program + "shipped.txt", "s");
    EXPECT_EQ(Call("file_exists", {"shipped.txt"}).Real(), 1);
    // Deleting works on the save folder alone, so a shipped file is refused with 0.
    EXPECT_EQ(Call("file_delete", {"shipped.txt"}).Real(), 0);
    EXPECT_TRUE(File_Exists(box.program + "shipped.txt"));
    // Copying a file onto its own name is not idle: the shipped file is read and a copy is written
    // to the save folder, which the next delete then removes. Note that 0 means success here,
    // while delete and rename answer 1.
    EXPECT_EQ(Call("file_copy", {"shipped.txt", "shipped.txt"}).Real(), 0);
    EXPECT_EQ(Call("file_delete", {"shipped.txt"}).Real(), 1);
    EXPECT_FALSE(File_Exists(box.save + "shipped.txt"));
    EXPECT_TRUE(File_Exists(box.program + "shipped.txt"));

    // The folder sub does not exist yet and is made by the copy.
    EXPECT_EQ(Call("file_copy", {"shipped.txt", "sub/copy.txt"}).Real(), 0);
    EXPECT_EQ(Call("file_rename", {"sub/copy.txt", "renamed.txt"}).Real(), 1);
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "renamed.txt"), "s");
    EXPECT_EQ(Call("file_copy", {"nothing.txt", "x.txt"}).Real(), -1);
    EXPECT_TRUE(errors.console.Contains("Unable to open source file nothing.txt\n"));
    // An absolute path outside both folders counts as missing, even where the file exists.
    EXPECT_EQ(Call("file_exists", {"/etc/passwd"}).Real(), 0);
}

// file_exists on a FIFO answers at once: it is no file.
TEST_F(FileSystem, AFifoInTheSaveAreaIsAnsweredAtOnce) {
    // Opening a FIFO for reading normally waits until someone opens it for writing, which nobody
    // does here.
    ASSERT_EQ(mkfifo((box.save + "pipe").c_str(), 0600), 0);
    alarm(20);  // a wait would end the test instead of hanging the suite
    EXPECT_EQ(Call("file_exists", {"pipe"}).Real(), 0);
    EXPECT_EQ(Call("file_text_open_read", {"pipe"}).Real(), -1);
    // The pending alarm has to be cancelled, or it would end a later test.
    alarm(0);
}

TEST_F(FileSystem, Directories) {
    EXPECT_EQ(Call("directory_create", {"a/b/c"}).Real(), 1);
    EXPECT_TRUE(File_DirectoryExists(box.save + "a/b/c"));
    EXPECT_EQ(Call("directory_exists", {"a/b"}).Real(), 1);
    // A file at the bottom makes the destroy call below work through a tree that is not empty.
    TempSandbox::WriteFile(box.save + "a/b/c/f.txt", "f");
    Call("directory_destroy", {"a"});
    EXPECT_FALSE(File_DirectoryExists(box.save + "a"));
    EXPECT_EQ(Call("directory_exists", {"a"}).Real(), 0);
}

TEST_F(FileSystem, DirectoryDestroyKeepsTheSaveAreaAndLinkedFolders) {
    TempSandbox::WriteFile(box.save + "keep.txt", "k");
    // Four ways to name the save folder itself: empty, as a dot, by stepping back out of a
    // subfolder, and by its full path. None of them may remove it.
    for (const char* root : {"", ".", "sub/..", box.save.c_str()}) Call("directory_destroy", {root});
    EXPECT_TRUE(File_Exists(box.save + "keep.txt"));

    std::string outside = box.root + "/outside";
    TempSandbox::WriteFile(outside + "/precious.txt", "p");
    File_CreateDirectoryTree(box.save + "d");
    // Without the link the test would prove nothing, so a failure stops it here.
    ASSERT_EQ(symlink(outside.c_str(), (box.save + "d/link").c_str()), 0);
    Call("directory_destroy", {"d"});
    EXPECT_FALSE(File_DirectoryExists(box.save + "d"));
    // The link goes away together with its folder, but the removal must not follow it into the
    // target.
    EXPECT_EQ(TempSandbox::ReadFile(outside + "/precious.txt"), "p");
}

TEST_F(FileSystem, FindListsTheSaveAreaFirst) {
    TempSandbox::WriteFile(box.save + "b.txt", "");
    // b.txt is written before a.txt, yet a.txt is listed first: names are sorted within each
    // folder. a.txt exists in both folders and is listed once.
    TempSandbox::WriteFile(box.save + "a.txt", "");
    TempSandbox::WriteFile(box.program + "a.txt", "");
    TempSandbox::WriteFile(box.program + "c.txt", "");
    TempSandbox::WriteFile(box.program + "d.dat", "");
    File_CreateDirectoryTree(box.save + "folder.txt");
    std::vector<std::string> names;
    for (Val n = Call("file_find_first", {"*.txt", 0}); n.Text() != ""; n = Call("file_find_next")) names.push_back(n.Text());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    // Past the last name, the search keeps answering with the empty string.
    EXPECT_EQ(Call("file_find_next").Text(), "");
    // Folders only with bit 16; plain files too, as that asks for nothing else.
    names.clear();
    for (Val n = Call("file_find_first", {"*.txt", 16}); n.Text() != ""; n = Call("file_find_next")) names.push_back(n.Text());
    // folder.txt stands before c.txt because the save folder is listed to its end before the
    // program folder begins; the sorting does not span the two.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "folder.txt", "c.txt"}));
    Call("file_find_close");
    EXPECT_EQ(Call("file_find_first", {"*.none", 0}).Text(), "");
    EXPECT_EQ(Call("file_find_next").Text(), "");
}

TEST_F(FileSystem, FileNames) {
    EXPECT_EQ(Call("filename_change_ext", {"a.txt", ".dat"}).Text(), "a.dat");
    // A missing dot is added to the new extension.
    EXPECT_EQ(Call("filename_change_ext", {"a", "dat"}).Text(), "a.dat");
    // The name is cut at its last dot, even when that dot belongs to a folder, so the file part is
    // lost as well.
    EXPECT_EQ(Call("filename_change_ext", {"dir.old\\file", ".x"}).Text(), "dir.x");
    EXPECT_EQ(Call("filename_name", {"dir\\file.txt"}).Text(), "file.txt");
    EXPECT_EQ(Call("filename_ext", {"file.tar.gz"}).Text(), ".gz");
    // The folder comes without its last separator, while filename_path below keeps it.
    EXPECT_EQ(Call("filename_dir", {"a/b/c.txt"}).Text(), "a/b");
    EXPECT_EQ(Call("filename_path", {"a\\b\\c.txt"}).Text(), "a\\b\\");
    TempSandbox::WriteFile(box.save + "here.txt", "");
    std::string saveFolder = box.save.substr(0, box.save.size() - 1);
    // A bare name that exists is answered with the folder it was found in, and one that is not
    // found gives an empty string.
    EXPECT_EQ(Call("filename_path", {"here.txt"}).Text(), saveFolder + "/");
    EXPECT_EQ(Call("filename_path", {"nowhere.txt"}).Text(), "");
    EXPECT_EQ(Call("filename_name", {Val()}).Text(), "");
}

TEST_F(FileSystem, ParametersAndEnvironment) {
    const char* params[] = {"gorvath", "-windowed"};
    File_SetParameters(2, params);
    // The program name is counted and has index 0, so valid indices are 0 and 1. An index outside
    // them gives an empty string.
    EXPECT_EQ(Call("parameter_count").Real(), 2);
    EXPECT_EQ(Call("parameter_string", {1}).Text(), "-windowed");
    EXPECT_EQ(Call("parameter_string", {2}).Text(), "");
    EXPECT_EQ(Call("parameter_string", {-1}).Text(), "");
    setenv("KESTRUNE_TEST_VARIABLE", "value", 1);
    EXPECT_EQ(Call("environment_get_variable", {"KESTRUNE_TEST_VARIABLE"}).Text(), "value");
    EXPECT_EQ(Call("environment_get_variable", {"KESTRUNE_NO_SUCH_VARIABLE"}).Text(), "");
}

} // namespace
