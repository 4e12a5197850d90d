/*
 * Builds a scratch folder of files whose names hold "@" in place of path separators, runs
 * Startup_UnflattenFiles on it and looks at where the files ended up. The work folder and a
 * sibling outside it share one temporary root, so a move that climbs out or follows a link can be
 * seen. The return value is the number of files moved.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Runner/Startup_Unflatten.h"

namespace {

class UnflattenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/unflatten-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        dir = root + "/work";
        outside = root + "/outside";
        mkdir(dir.c_str(), 0755);
        mkdir(outside.c_str(), 0755);
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0); }
    void Touch(const std::string& name, const std::string& text = "x") { std::ofstream(dir + "/" + name) << text; }
    bool Exists(const std::string& path) {
        struct stat st;
        // lstat looks at the entry itself, so a symbolic link counts as present whatever it points
        // to.
        return lstat(path.c_str(), &st) == 0;
    }
    std::string root, dir, outside;
};

TEST_F(UnflattenTest, MovesFlattenedFilesIntoTheirFolders) {
    Touch("levels@one.txt");
    Touch("a@b@c.txt");
    Touch("plain.txt");
    EXPECT_EQ(Startup_UnflattenFiles(dir), 2);
    EXPECT_TRUE(Exists(dir + "/levels/one.txt"));
    EXPECT_TRUE(Exists(dir + "/a/b/c.txt"));
    EXPECT_FALSE(Exists(dir + "/levels@one.txt"));
    EXPECT_TRUE(Exists(dir + "/plain.txt"));
}

// Names whose parts are not plain names, read-only and hidden files, and
// moves through a link out of the folder are all left alone.
TEST_F(UnflattenTest, LeavesUnsafeOrProtectedNamesAlone) {
    // Empty parts at the start, middle and end, then "." and ".." as parts, then a drive prefix.
    const char* unsafe[] = {"@abs.txt", "a@@b.txt", "a@", "..@x.txt", "a@..@x.txt", "a@.@x.txt", "C:@x.txt"};
    for (const char* name : unsafe) Touch(name);
    Touch("ro@x.txt");
    chmod((dir + "/ro@x.txt").c_str(), 0444);
    Touch(".hidden@x.txt");
    ASSERT_EQ(symlink(outside.c_str(), (dir + "/out").c_str()), 0);
    Touch("out@escaped.txt");
    mkdir((dir + "/keep").c_str(), 0755);
    std::ofstream(dir + "/keep/f.txt") << "original";
    Touch("keep@f.txt", "newer");

    EXPECT_EQ(Startup_UnflattenFiles(dir), 0);
    for (const char* name : unsafe) EXPECT_TRUE(Exists(dir + "/" + name)) << name;
    EXPECT_TRUE(Exists(dir + "/ro@x.txt"));
    EXPECT_TRUE(Exists(dir + "/.hidden@x.txt"));
    EXPECT_FALSE(Exists(outside + "/escaped.txt"));
    EXPECT_TRUE(Exists(dir + "/out@escaped.txt"));
    std::ifstream kept(dir + "/keep/f.txt");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "original");  // an existing file is never replaced
    EXPECT_FALSE(Exists(root + "/x.txt"));
}

}  // namespace
