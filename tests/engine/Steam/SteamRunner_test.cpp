// Steam as the runner starts it: a game file that names an application id,
// run on the null device. Whatever the client library does, the game runs.
#include <functional>

#include "engine/Runner/RunnerTestGame.h"
#include "engine/Steam/SteamFixture.h"
#include "support/BuiltinCall.h"

using namespace runnertest;

namespace {

// Runs a one-room game with this application id; gives what
// steam_initialised answered in its room, or -99 when the room never ran.
double RunGame(TempSandbox& box, int32_t appId) {
    RunnerTestState state;
    HeaderFields header;
    header.steamAppId = appId;
    const std::vector<uint8_t> bytes = BuildGame({0}, header);
    TempSandbox::WriteFile(box.program + "game.kdat", std::string(bytes.begin(), bytes.end()));
    static double seen;
    seen = -99;
    Handler() = [](int) {
        seen = Call("steam_initialised").Real();
        // A step runs the callback pump before the game ends.
        PendingRoomCode = ROOM_CODE_END_GAME;
    };
    ::testing::internal::CaptureStdout();
    const int code = RunMain({"-game", box.program + "game.kdat"});
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    return seen;
}

TEST_F(SteamTest, TheRunnerStartsSteamAndTheGameRunsWhateverTheClientDoes) {
    struct Case {
        const char* name;
        std::function<void(SteamTest&)> setUp;
        const char* line;
        double initialised;
    };
    const Case cases[] = {
        {"the stand-in", [](SteamTest& t) { t.Install(); }, "LoadSteamLib and _steamInit both ok\n", 1},
        {"no library", [](SteamTest&) {}, "SteamInit failed: Error loading steam_api.dll\n", 0},
        {"an export missing", [](SteamTest& t) { t.Install(StubLackingAnExport()); },
         "SteamInit failed: Failed to find steam api functions\n", 0},
        {"start refused", [](SteamTest& t) { t.Install()->initFails = true; }, "SteamAPI_InitSafe() failed\n", 0},
        {"an interface missing", [](SteamTest& t) { t.Install()->missingInterface = 13; },
         "SteamInit failed: Steam client does not supply every interface\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Steam_ForgetFailedStart();
        unlink((box.program + kSteamLibraryName).c_str());
        log.Clear();
        c.setUp(*this);
        EXPECT_EQ(RunGame(box, 480), c.initialised);
        EXPECT_TRUE(log.Contains(c.line)) << log.text;
        EXPECT_FALSE(Steam_IsInitialised()) << "shut down with the game";
        if (c.initialised == 1) {
            EXPECT_EQ(stub->shutdownCalls, 1);
            EXPECT_EQ(stub->registeredCallbacks, 0);
        }
    }
    // No id: nothing is said, nothing loaded.
    Steam_ForgetFailedStart();
    Install();
    log.Clear();
    EXPECT_EQ(RunGame(box, 0), 0);
    EXPECT_FALSE(log.Contains("Steam"));
    EXPECT_EQ(stub->shutdownCalls, 0);
}

}  // namespace
