/*
 * Checks what ending a run does: the order of the steps, the release of loaded packages, the
 * window, the printed frame rate statistics and the release mode switch. Each test holds a
 * RunnerTestState, puts its own functions in g_RunnerHooks or installs the real services, and then
 * calls the runner directly without starting a game. The replacement functions capture nothing, so
 * what they record lives in static storage, which a test has to reset before it starts counting.
 */
#include "Runner/Runner_Shutdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Extension/Extension_Main.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Services.h"
#include "Graphics/DebugOverlay.h"
#include "support/ConsoleCapture.h"
#include "engine/Runner/RunnerTestGame.h"
#include "support/GameDataLoad.h"
#include "support/TempSandbox.h"

using namespace runnertest;

namespace {

std::vector<std::string>& ShutdownSteps() {
    static std::vector<std::string> steps;
    return steps;
}

TEST(Shutdown, SubsystemsGoDownInTheirFixedOrder) {
    RunnerTestState state;
    ShutdownSteps().clear();
    g_RunnerStepObserver = [](const char* name) { ShutdownSteps().push_back(name); };
    // The three groups of the list below follow these three calls, so swapping two calls would
    // move a whole group.
    Runner_DumpProfile();
    Runner_Shutdown();
    Runner_FreeRunState();
    const std::vector<std::string> expected = {
        // after the last frame
        "IO_Shutdown", "LegacySound_StopAll", "Profiler_Dump",
        // the shutdown
        "Platform_Shutdown", "Network_DestroyAll", "Steam_Shutdown", "Highscore_SaveIfChanged", "Constant_FreeAll",
        "Builtin_FreeTable", "MotionGrid_FreeAll", "Room_FreeAll", "Instance_FreeAll", "Instance_FreeCarried",
        "BlockTable_FreeAll", "Object_FreeAll", "ParticleSystems_FreeAll", "Sprite_Shutdown", "VertexFormat_FreeAll",
        "VertexBuffer_FreeAll", "Model3D_FreeAll", "DebugOverlay_PrintFpsStats", "Background_Shutdown", "Texture_Shutdown", "Script_Shutdown",
        "BuiltinVar_Clear", "Font_Shutdown", "Text_Shutdown", "PointerTable_FreeAll", "File_CloseAll",
        "TimeLine_FreeAll", "GameData_Release", "Path_FreeAll", "Extension_FreeAll", "Sound_FreeAll", "Profiler_Shutdown",
        "Graphics_Shutdown", "Window_Destroy",
        // the run strings
        "FreeRunStrings", "FreePendingSaveName", "ApplicationSurface_Reset", "Variable_FreeGlobals",
        "Variable_FreeNames", "ScriptObjectPool_Free"};
    // The whole lists are compared, so a step that is added, dropped, repeated or moved fails
    // here.
    EXPECT_EQ(ShutdownSteps(), expected);
}

// The packages read from the game data go with it: a game with extensions
// left them behind at exit.
TEST(Shutdown, TheExtensionPackagesGoWithTheGameData) {
    RunnerTestState state;
    Runner_InstallServices();
    TestGameData game;
    ASSERT_TRUE(game.LoadChunks(LoadHexFixture("extn.hex"))) << GameData_LastError();
    // Without this check the zero after the shutdown would also hold for a fixture that loaded no
    // package.
    ASSERT_EQ(Extension_PackageCount(), 3);
    Runner_Shutdown();
    EXPECT_EQ(Extension_PackageCount(), 0);
    EXPECT_EQ(Extension_GetPackage(0), nullptr);
}

TEST(Shutdown, TheWindowIsDestroyedOnlyWhenItExists) {
    RunnerTestState state;
    static int destroyed;
    static bool exists;
    destroyed = 0;
    g_RunnerHooks.windowExists = [] { return exists; };
    g_RunnerHooks.windowDestroy = [] { ++destroyed; };
    // Both shutdowns use the same hooks and differ in the answer of windowExists alone: the first
    // leaves the counter at 0, the second raises it to 1.
    exists = false;
    Runner_Shutdown();
    EXPECT_EQ(destroyed, 0);
    exists = true;
    Runner_Shutdown();
    EXPECT_EQ(destroyed, 1);
}

// The shutdown prints the debug overlay's run statistics on the debug console.
TEST(Shutdown, TheFrameRateStatisticsArePrintedOnTheDebugConsole) {
    RunnerTestState state;  // the installed services go again with it
    Runner_InstallServices();
    ASSERT_EQ(g_RunnerHooks.printFpsStats, DebugOverlay_PrintFpsStats);
    // The expected numbers are taken from the overlay itself, so the test checks the layout of the
    // text and not particular frame rates.
    const DebugOverlayStats stats = DebugOverlay_GetStats();
    ConsoleCapture console;
    g_RunnerHooks.printFpsStats();
    const std::string dashes = "---------------------------------------------------------------\n";
    const std::string numbers = std::to_string(stats.minimum) + ", " + std::to_string(stats.maximum) + ", " +
                                std::to_string(stats.average) + "\n";
    EXPECT_EQ(console.text, dashes + "minFPS, maxFPS, avgFPS\n" + numbers + dashes);
}

TEST(Shutdown, ReleaseModeSwitchesTheCheckedFormsTogether) {
    RunnerTestState state;
    static std::vector<std::string> calls;
    calls.clear();
    // Each hook adds one entry, with a plus sign for the checked form. Turning release mode on
    // gives "grid+" and then "vb+", turning it off gives the same pair with minus signs, so
    // neither family can be left in the other mode.
    g_RunnerHooks.dsGridSelectAccessors = [](bool checked) { calls.push_back(checked ? "grid+" : "grid-"); };
    g_RunnerHooks.vertexBufferSelectWriters = [](bool checked) { calls.push_back(checked ? "vb+" : "vb-"); };
    Runner_SetReleaseMode(true);
    EXPECT_TRUE(Runner_GetReleaseMode());
    Runner_SetReleaseMode(false);
    EXPECT_FALSE(Runner_GetReleaseMode());
    EXPECT_EQ(calls, (std::vector<std::string>{"grid+", "vb+", "grid-", "vb-"}));
}

}  // namespace
