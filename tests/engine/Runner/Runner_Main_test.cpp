/*
 * Checks the paths a run derives from its game file, and that a crash in a headless run ends in an
 * ordinary exit code. The run test goes through RunMain with a generated game, whose room code
 * calls the installed Handler.
 */
#include "Runner/Runner_Main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <string>

#include "Variable/BuiltinVar_Global.h"
#include "engine/Runner/RunnerTestGame.h"
#include "support/TempSandbox.h"

using namespace runnertest;

namespace {

TEST(RunnerPaths, TheGameDirectoryIsTheGameFilesFolder) {
    struct Case {
        const char* path;
        const char* directory;
    };
    // The path is cut at its last slash or backslash and a forward slash is added; with neither
    // present only the slash remains.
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

// working_directory is the loaded game file's folder during the run.
TEST(RunnerPaths, TheWorkingDirectoryIsSetWhenTheGameLoads) {
    RunnerTestState state;
    TempSandbox box;
    const std::vector<uint8_t> bytes = BuildGame({0});
    TempSandbox::WriteFile(box.program + "game.kdat", std::string(bytes.begin(), bytes.end()));
    static std::string seen;
    // A value no run would produce, so a handler that was never called cannot pass unnoticed. The
    // handler copies the text, since the run frees it.
    seen = "unset";
    Handler() = [](int) {
        seen = Variable_WorkingDirectory();
        PendingRoomCode = ROOM_CODE_END_GAME;
    };
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(RunMain({"-game", box.program + "game.kdat"}), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(seen, box.program);
    EXPECT_STREQ(Variable_WorkingDirectory(), "") << "freed with the run";
}

#if defined(__SANITIZE_ADDRESS__)
// GTEST_SKIP returns from the function it stands in, hence a macro and not a helper function.
#define SKIP_UNDER_SANITIZER() GTEST_SKIP() << "the sanitizer's own handlers report crashes"
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKIP_UNDER_SANITIZER() GTEST_SKIP() << "the sanitizer's own handlers report crashes"
#endif
#endif
#ifndef SKIP_UNDER_SANITIZER
#define SKIP_UNDER_SANITIZER() (void)0
#endif

// EXPECT_EXIT runs each block in a child process, so neither hooks nor crash reach the other
// tests. Without the hooks both blocks would die by a signal, which ExitedWithCode does not
// accept.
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
