// The save-area sandbox: where names resolve, what is refused, and that a
// failed write never damages the file it was replacing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Platform/MemoryManager.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

namespace {

// Resolves names to full paths and reads, writes and deletes through them, checking that the
// result stays in the program directory, the save area or a whitelisted place. A refused name
// resolves to an empty string, and the whole-file calls turn that into false or null. Each fixture
// test gets its own sandbox, with box.program as the source of shipped files, box.save as the
// target of writes and box.root around both. Messages collect in the console text, which tests
// compare or clear. The last tests cover path texts, tree removal and the temporary directory.
class LoadSaveTest : public ::testing::Test {
protected:
    TempSandbox box;
    ConsoleCapture capture;
    std::string& console = capture.text;
};

TEST_F(LoadSaveTest, RelativeNamesReadFromProgramAndWriteToSaveArea) {
    // No file is created first: a name resolves whether or not anything exists there.
    EXPECT_EQ(LoadSave_ResolveBundlePath("data.txt"), box.program + "data.txt");
    EXPECT_EQ(LoadSave_ResolveSavePath("data.txt"), box.save + "data.txt");
    EXPECT_EQ(LoadSave_ResolveSavePath("sub/data.txt"), box.save + "sub/data.txt");
    // Names written for Windows keep working.
    EXPECT_EQ(LoadSave_ResolveSavePath("sub\\data.txt"), box.save + "sub/data.txt");
    // "." and ".." are folded as text: "x/.." cancels out although no folder "x" exists, which
    // leaves "sub/data.txt".
    EXPECT_EQ(LoadSave_ResolveSavePath("sub/./x/../data.txt"), box.save + "sub/data.txt");
    EXPECT_EQ(console, "");
}

TEST_F(LoadSaveTest, AbsolutePathsInsideKnownPlacesAreMapped) {
    // A write aimed at the program directory lands at the same place in the
    // save area, silently; a read of it stays in the program directory.
    std::string inProgram = box.program + "cfg/x.ini";
    EXPECT_EQ(LoadSave_ResolveSavePath(inProgram.c_str()), box.save + "cfg/x.ini");
    EXPECT_EQ(LoadSave_ResolveBundlePath(inProgram.c_str()), inProgram);
    // A save-area path stays itself.
    std::string inSave = box.save + "a/b.txt";
    EXPECT_EQ(LoadSave_ResolveSavePath(inSave.c_str()), inSave);
    EXPECT_EQ(console, "");
}

TEST_F(LoadSaveTest, EscapesAreRefused) {
    const std::string outside = box.root + "/outside.txt";
    // Relative names may contain ".." but must not climb above their base: "sub/../../outside.txt"
    // goes down one level and up two.
    const std::string refused[] = {
        "../outside.txt",
        "sub/../../outside.txt",
        "../../../../../../../etc/passwd",
        outside,
        "/etc/passwd",
        box.root + "/save/GameX/look-alike.txt",   // shares the save area's byte prefix
        box.root + "/programX/look-alike.txt",    // shares the program directory's
    };
    for (const std::string& name : refused) {
        // Emptied for each name, so a message from the previous one cannot satisfy the check
        // below.
        console.clear();
        EXPECT_EQ(LoadSave_ResolveSavePath(name.c_str()), "") << name;
        EXPECT_NE(console.find("Error! not allowing save with filename '"), std::string::npos) << name;
        EXPECT_EQ(LoadSave_ResolveBundlePath(name.c_str()), "") << name;
    }
    EXPECT_FALSE(LoadSave_WriteSaveFile("../outside.txt", "x", 1));
    // A false return alone would not prove that nothing was written.
    EXPECT_FALSE(File_Exists(outside));
}

TEST_F(LoadSaveTest, OverlongNamesAreRefused) {
    // One character over the limit, which applies to each component by itself, not just the last,
    // as the middle name below shows.
    std::string longComponent(kLoadSaveMaxComponent + 1, 'a');
    std::string longPath;
    while (longPath.size() <= kLoadSaveMaxPath) longPath += "abcdefgh/";
    // longPath is built from eight-letter components, so only its total length can cause the
    // refusal.
    for (const std::string& name : {longComponent, "sub/" + longComponent + "/x", longPath + "x"}) {
        EXPECT_EQ(LoadSave_ResolveSavePath(name.c_str()), "");
        EXPECT_EQ(LoadSave_ResolveBundlePath(name.c_str()), "");
        EXPECT_FALSE(LoadSave_WriteSaveFile(name.c_str(), "x", 1));
    }
    // Exactly at the limit, which is therefore inclusive.
    std::string fits(kLoadSaveMaxComponent, 'b');
    EXPECT_EQ(LoadSave_ResolveSavePath(fits.c_str()), box.save + fits);
    // The longest accepted name is also written (its temporary name must fit too).
    EXPECT_TRUE(LoadSave_WriteSaveFile(fits.c_str(), "x", 1));
    EXPECT_EQ(TempSandbox::ReadFile(box.save + fits), "x");
}

TEST_F(LoadSaveTest, SymbolicLinksOutOfThePlacesAreRefused) {
    std::string outsideDir = box.root + "/outside";
    File_CreateDirectoryTree(outsideDir);
    TempSandbox::WriteFile(outsideDir + "/secret.txt", "secret");
    ASSERT_EQ(symlink(outsideDir.c_str(), (box.save + "linkdir").c_str()), 0);
    ASSERT_EQ(symlink((outsideDir + "/secret.txt").c_str(), (box.save + "linkfile").c_str()), 0);
    ASSERT_EQ(symlink(outsideDir.c_str(), (box.program + "linkdir").c_str()), 0);
    // The target of this link does not exist, so a check that only resolves existing files would
    // miss it, and opening the name for writing could create the target.
    ASSERT_EQ(symlink("/nonexistent/target", (box.save + "dangling").c_str()), 0);

    // new.txt does not exist yet, so the refusal has to come from resolving its parent folder.
    EXPECT_EQ(LoadSave_ResolveSavePath("linkdir/new.txt"), "");
    EXPECT_EQ(LoadSave_ResolveSavePath("linkfile"), "");
    EXPECT_EQ(LoadSave_ResolveSavePath("dangling"), "");
    EXPECT_EQ(LoadSave_ResolveBundlePath("linkdir/secret.txt"), "");
    EXPECT_EQ(LoadSave_ReadSaveFile("linkfile", nullptr), nullptr);
    EXPECT_FALSE(LoadSave_WriteSaveFile("linkdir/new.txt", "x", 1));
    EXPECT_FALSE(LoadSave_WriteSaveFile("linkfile", "x", 1));
    // The links lead to real places, so both the absence of a new file and the unchanged text of
    // the old one are checked there.
    EXPECT_FALSE(File_Exists(outsideDir + "/new.txt"));
    EXPECT_EQ(TempSandbox::ReadFile(outsideDir + "/secret.txt"), "secret");

    // A link that stays inside the save area is followed.
    File_CreateDirectoryTree(box.save + "real");
    ASSERT_EQ(symlink((box.save + "real").c_str(), (box.save + "alias").c_str()), 0);
    // The result names the link's target, not the link, so later file calls no longer pass through
    // the link.
    EXPECT_EQ(LoadSave_ResolveSavePath("alias/f.txt"), box.save + "real/f.txt");
}

TEST_F(LoadSaveTest, WhitelistsMatchExactlyAndPerComponent) {
    std::string chosen = box.root + "/elsewhere/x.txt";
    // With false the entry allows this one path; with true, as used further down, it allows what
    // lies under a folder.
    Whitelist_Add(SaveWhitelist, chosen.c_str(), false);
    EXPECT_EQ(LoadSave_ResolveSavePath(chosen.c_str()), chosen);
    // The comparison is case-sensitive, even where Windows-style names are accepted.
    EXPECT_EQ(LoadSave_ResolveSavePath((box.root + "/elsewhere/X.txt").c_str()), "");
    EXPECT_EQ(LoadSave_ResolveSavePath((box.root + "/elsewhere/y.txt").c_str()), "");

    std::string folder = box.root + "/items/42";
    Whitelist_Add(SaveWhitelist, folder.c_str(), true);
    EXPECT_EQ(LoadSave_ResolveSavePath((folder + "/a.dat").c_str()), folder + "/a.dat");
    // "/items/421.dat" begins with the bytes of "/items/42", but the next character is not a
    // separator, so it is not inside that folder.
    EXPECT_EQ(LoadSave_ResolveSavePath((box.root + "/items/421.dat").c_str()), "");
    EXPECT_TRUE(Whitelist_MatchesPrefix(SaveWhitelist, folder + "/a.dat"));
    // Single-file entries do not take part in the prefix match, even for their own path.
    EXPECT_FALSE(Whitelist_MatchesPrefix(SaveWhitelist, chosen));

    std::string picked = box.root + "/docs/in.txt";
    // Reads have a list of their own; an entry here is what lets ResolveBundlePath accept a path
    // outside the program directory.
    Whitelist_Add(ReadWhitelist, picked.c_str(), false);
    EXPECT_EQ(LoadSave_ResolveBundlePath(picked.c_str()), picked);
    EXPECT_EQ(LoadSave_ResolveBundlePath((box.root + "/docs/other.txt").c_str()), "");
}

TEST_F(LoadSaveTest, ChosenFileInProgramDirectoryIsRedirectedWithWarning) {
    std::string chosen = box.program + "out.txt";
    Whitelist_Add(SaveWhitelist, chosen.c_str(), false);
    // Whitelisting does not make the program directory writable: the redirection to the save area
    // comes first.
    EXPECT_EQ(LoadSave_ResolveSavePath(chosen.c_str()), box.save + "out.txt");
    // Comparing the whole text proves there is exactly one message. The same redirection without a
    // whitelist entry is silent.
    EXPECT_EQ(console, "Warning! Save location - redirected to: '" + box.save + "out.txt'\n");
}

TEST_F(LoadSaveTest, WholeFileHelpers) {
    TempSandbox::WriteFile(box.program + "shipped.txt", "from program");
    TempSandbox::WriteFile(box.program + "empty.txt", "");
    EXPECT_TRUE(LoadSave_BundleFileExists("shipped.txt"));
    // The save lookup does not fall back to the program directory.
    EXPECT_FALSE(LoadSave_SaveFileExists("shipped.txt"));

    // Missing folders on the way are created by the write.
    ASSERT_TRUE(LoadSave_WriteSaveFile("deep/folder/saved.txt", "abc", 3));
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "deep/folder/saved.txt"), "abc");
    int size = -1;
    uint8_t* bytes = LoadSave_ReadSaveFile("deep/folder/saved.txt", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 3);
    // Building a string from the bare pointer relies on a zero byte after the data, which the size
    // of 3 does not count.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes)), "abc");
    // The caller owns the returned block and frees it with MemFree.
    MemFree(bytes);

    bytes = LoadSave_ReadBundleFile("empty.txt", &size);
    // An empty file gives a block holding just the terminator, so null is left to mean that the
    // read failed.
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(bytes[0], 0);
    MemFree(bytes);

    EXPECT_EQ(LoadSave_ReadBundleFile("missing.txt", &size), nullptr);
    EXPECT_TRUE(LoadSave_DeleteSaveFile("deep/folder/saved.txt"));
    // Deleting looks in the save area only, so a shipped file of that name is neither found nor
    // removed.
    EXPECT_FALSE(LoadSave_DeleteSaveFile("shipped.txt"));
    EXPECT_TRUE(File_Exists(box.program + "shipped.txt"));
    // A folder is not a file.
    EXPECT_FALSE(LoadSave_SaveFileExists("deep"));
}

TEST_F(LoadSaveTest, InterruptedWriteLeavesTheOldFileWhole) {
    TempSandbox::WriteFile(box.save + "prefs.dat", "OLD CONTENTS");
    std::string big(100000, 'n');

    // The file-size limit stops the write part-way, as a full disk would.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard limit
    // again. The write of 100000 bytes fails after 1000.
    small.rlim_cur = 1000;
    // By default SIGXFSZ ends the process; when ignored, the write call returns an error that the
    // code under test can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    bool written = LoadSave_WriteSaveFile("prefs.dat", big.data(), int(big.size()));
    // Restored before any check runs, so that the test's own output is not cut off by the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_NE(console.find("Error! failed to write file '" + box.save + "prefs.dat'"), std::string::npos);
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "prefs.dat"), "OLD CONTENTS");
    // No temporary file is left behind.
    DIR* dir = opendir(box.save.c_str());
    // Counts every name except "." and "..": a leading dot is let through when the name is longer
    // than two characters, so a hidden temporary would be counted. The one entry expected is
    // prefs.dat.
    int entries = 0;
    while (struct dirent* entry = readdir(dir)) entries += entry->d_name[0] != '.' || strlen(entry->d_name) > 2;
    closedir(dir);
    EXPECT_EQ(entries, 1);

    // A failed write must not block the next one to the same name.
    ASSERT_TRUE(LoadSave_WriteSaveFile("prefs.dat", "NEW", 3));
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "prefs.dat"), "NEW");
}

// A FIFO (or any file that is no regular file) in either place is no file:
// every open answers at once instead of waiting for a writer. The alarm
// turns a wait into a failure instead of a hung suite.
TEST_F(LoadSaveTest, AFifoIsNoFileAndNeverWaitedOn) {
    ASSERT_EQ(mkfifo((box.save + "pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((box.program + "shipped-pipe").c_str(), 0600), 0);
    // If an open does block, SIGALRM ends the process after 20 seconds.
    alarm(20);
    int size = 0;
    EXPECT_FALSE(LoadSave_SaveFileExists("pipe"));
    EXPECT_EQ(LoadSave_ReadSaveFile("pipe", &size), nullptr);
    EXPECT_FALSE(LoadSave_BundleFileExists("shipped-pipe"));
    EXPECT_EQ(LoadSave_ReadBundleFile("shipped-pipe", &size), nullptr);
    // OpenFile takes a path that is already resolved, so it needs its own refusal of files that
    // are not regular, for reading, writing and appending alike.
    for (const char* mode : {"rb", "wb", "ab+"}) EXPECT_EQ(LoadSave_OpenFile(box.save + "pipe", mode), nullptr) << mode;
    // Writing the name replaces the FIFO with a file, without opening it.
    EXPECT_TRUE(LoadSave_WriteSaveFile("pipe", "data", 4));
    // Cancels the alarm, which would otherwise kill whichever test runs 20 seconds later.
    alarm(0);
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "pipe"), "data");
}

// A new file takes the user's umask; a file rewritten keeps its permissions.
TEST_F(LoadSaveTest, WrittenFilesKeepTheirPermissions) {
    auto modeOf = [&](const char* name) {
        // A failed stat yields 0, which matches none of the expected modes. The mask drops the
        // file-type bits.
        struct stat st;
        return stat((box.save + name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    // New files ask for 0666, and 0666 without the bits of 027 is 0640. The umask belongs to the
    // whole process, so it is put back right after the write.
    const mode_t saved = umask(027);
    EXPECT_TRUE(LoadSave_WriteSaveFile("new.dat", "a", 1));
    umask(saved);
    EXPECT_EQ(modeOf("new.dat"), 0640u);
    // Narrower than the 0640 it was created with, so a rewrite that forgot to carry the old mode
    // over would show up.
    ASSERT_EQ(chmod((box.save + "new.dat").c_str(), 0600), 0);
    EXPECT_TRUE(LoadSave_WriteSaveFile("new.dat", "bb", 2));
    EXPECT_EQ(modeOf("new.dat"), 0600u);
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "new.dat"), "bb");
}

// The temporary of a writer that was killed is taken over by the next write
// of that file, and gone afterwards.
TEST_F(LoadSaveTest, TheNextWriteRemovesAKilledWritersTemporary) {
    TempSandbox::WriteFile(box.save + "prefs.dat", "OLD");
    // The temporary sits beside its target as "." plus the name plus ".kstmp". Its 5000 bytes
    // exceed the new content, so leftovers from it would be visible in the result.
    TempSandbox::WriteFile(box.save + ".prefs.dat.kstmp", std::string(5000, 'x'));
    ASSERT_TRUE(LoadSave_WriteSaveFile("prefs.dat", "NEW", 3));
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "prefs.dat"), "NEW");
    EXPECT_FALSE(File_Exists(box.save + ".prefs.dat.kstmp"));
    // A link planted under the temporary's name is replaced, never followed.
    TempSandbox::WriteFile(box.root + "/victim", "KEEP");
    ASSERT_EQ(symlink((box.root + "/victim").c_str(), (box.save + ".prefs.dat.kstmp").c_str()), 0);
    ASSERT_TRUE(LoadSave_WriteSaveFile("prefs.dat", "NEWER", 5));
    // Writing through the link would have changed this file, so its text is the proof.
    EXPECT_EQ(TempSandbox::ReadFile(box.root + "/victim"), "KEEP");
    EXPECT_EQ(TempSandbox::ReadFile(box.save + "prefs.dat"), "NEWER");
}

TEST(FileSystem, PathTexts) {
    // The extension runs from the dot to the end of the text, even across a separator.
    EXPECT_EQ(File_GetExtension("a.b\\c"), ".b\\c");
    EXPECT_EQ(File_GetExtension("noext"), "");
    // Only the part before the last separator is returned, so a name directly under the root gives
    // an empty text, the same as a name with no separator.
    EXPECT_EQ(File_GetDirectory("\\x"), "");
    EXPECT_EQ(File_GetDirectory("a/b\\c.txt"), "a/b");
    EXPECT_EQ(File_GetDirectory("name"), "");
    // A text ending in a separator has no file name.
    EXPECT_EQ(File_GetFileName("dir/"), "");
    EXPECT_EQ(File_GetFileName("a\\b.txt"), "b.txt");
    EXPECT_EQ(File_GetFileName("plain"), "plain");
    EXPECT_EQ(File_GetDrive("C:\\x"), "C:");
    EXPECT_EQ(File_GetDrive("/x"), "");
}

TEST(FileSystem, RemoveDirectoryTreeNeverFollowsLinks) {
    TempSandbox box;
    std::string keep = box.root + "/keep";
    TempSandbox::WriteFile(keep + "/precious.txt", "p");
    TempSandbox::WriteFile(box.save + "doomed/a/b.txt", "x");
    // The link points to a folder outside the doomed tree: it must be unlinked itself, not
    // entered.
    ASSERT_EQ(symlink(keep.c_str(), (box.save + "doomed/a/link").c_str()), 0);
    // A read-only file must not stop the removal.
    chmod((box.save + "doomed/a/b.txt").c_str(), 0444);

    EXPECT_TRUE(File_RemoveDirectoryTree(box.save + "doomed"));
    EXPECT_FALSE(File_DirectoryExists(box.save + "doomed"));
    EXPECT_EQ(TempSandbox::ReadFile(keep + "/precious.txt"), "p");
}

TEST(TempDirectory, FollowsTmpdirWithATrailingSlash) {
    const char* old = getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    std::string saved = old != nullptr ? old : "";
    setenv("TMPDIR", "/var/tmp/kestrune", 1);
    // The directory is worked out here and kept, so each change of TMPDIR needs another call
    // before it shows.
    File_InitTempDirectory();
    EXPECT_STREQ(File_GetTempDirectory(), "/var/tmp/kestrune/");
    unsetenv("TMPDIR");
    File_InitTempDirectory();
    EXPECT_STREQ(File_GetTempDirectory(), "/tmp/");
    if (old != nullptr) setenv("TMPDIR", saved.c_str(), 1);
    // Recomputed from the restored environment, so later tests in this process do not keep the
    // value set here.
    File_InitTempDirectory();
}

} // namespace
