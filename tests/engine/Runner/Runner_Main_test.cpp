#include "Runner/Runner_Main.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <string>

#include "engine/Runner/RunnerTestGame.h"
#include "support/TempSandbox.h"

using namespace runnertest;

namespace {

bool IsFile(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(Unflatten, AtSignsInANameBecomeFolders) {
    TempSandbox box;
    const std::string dir = box.program;
    TempSandbox::WriteFile(dir + "levels@one.txt", "1");
    TempSandbox::WriteFile(dir + "a@b@c.txt", "abc");
    TempSandbox::WriteFile(dir + "plain.txt", "p");
    Startup_UnflattenFiles(dir.c_str());
    EXPECT_EQ(TempSandbox::ReadFile(dir + "levels/one.txt"), "1");
    EXPECT_EQ(TempSandbox::ReadFile(dir + "a/b/c.txt"), "abc");
    EXPECT_FALSE(IsFile(dir + "levels@one.txt"));
    EXPECT_FALSE(IsFile(dir + "a@b@c.txt"));
    EXPECT_TRUE(IsFile(dir + "plain.txt"));
}

TEST(Unflatten, FilesThatMustStayWhereTheyAreStay) {
    TempSandbox box;
    const std::string dir = box.program;
    TempSandbox::WriteFile(dir + "ro@file.txt", "r");
    chmod((dir + "ro@file.txt").c_str(), 0444);
    TempSandbox::WriteFile(dir + ".hidden@file.txt", "h");
    TempSandbox::WriteFile(dir + "..@escape.txt", "e");        // would leave the folder
    TempSandbox::WriteFile(dir + "@lead.txt", "l");             // an empty folder name
    TempSandbox::WriteFile(dir + "taken@x.txt", "new");         // the target exists
    TempSandbox::WriteFile(dir + "taken/x.txt", "old");
    TempSandbox::WriteFile(dir + "file@x.txt", "f");            // a file where a folder should go
    TempSandbox::WriteFile(dir + "file", "not a folder");
    symlink("/tmp", (dir + "link").c_str());
    TempSandbox::WriteFile(dir + "link@y.txt", "y");            // a link where a folder should go
    Startup_UnflattenFiles(dir.c_str());
    for (const char* name : {"ro@file.txt", ".hidden@file.txt", "..@escape.txt", "@lead.txt", "taken@x.txt",
                             "file@x.txt", "link@y.txt"}) {
        EXPECT_TRUE(IsFile(dir + name)) << name;
    }
    EXPECT_FALSE(IsFile(box.root + "/escape.txt"));
    EXPECT_EQ(TempSandbox::ReadFile(dir + "taken/x.txt"), "old");
    EXPECT_FALSE(IsFile("/tmp/y.txt") && TempSandbox::ReadFile("/tmp/y.txt") == "y");
}

TEST(RunnerPaths, TheGameDirectoryIsTheGameFilesFolder) {
    struct Case {
        const char* path;
        const char* directory;
    };
    const Case cases[] = {
        {"/games/fight/game.kdat", "/games/fight/"},
        {"game.kdat", "/"},
        {"C:\\games\\game.kdat", "C:\\games/"},
    };
    for (const Case& c : cases) {
        Runner_SetGameFilePath(c.path);
        EXPECT_STREQ(Win32_GetGameDirectory(), c.directory) << c.path;
    }
    Runner_SetGameFilePath(nullptr);
    EXPECT_EQ(std::string(Win32_GetExecutablePath()).find('/'), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_SANITIZER() GTEST_SKIP() << "the sanitizer's own handlers report crashes"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKIP_UNDER_SANITIZER() GTEST_SKIP() << "the sanitizer's own handlers report crashes"
#endif
#endif
#ifndef SKIP_UNDER_SANITIZER
#define SKIP_UNDER_SANITIZER() (void)0
#endif

TEST(HeadlessDeathTest, ACrashEndsTheProcessWithExitCodeOne) {
    SKIP_UNDER_SANITIZER();
    EXPECT_EXIT(
        {
            Headless_InstallHooks();
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            Headless_InstallHooks();
            std::terminate();
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
