/*
 * Runs whole games through RunMain and checks which passes the restart loop makes, and with what
 * arguments and state. Each game file holds one room; as it starts, the installed Handler gets
 * that room's code and usually calls Record to append a Pass. The handler then steers the loop: it
 * asks for another game, raises an error or ends the game through PendingRoomCode. If it does none
 * of these, frames keep running until a frame hook or a signal asks to quit.
 */
#include "Runner/Runner_Restart.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Buffer/Buffer_Vertex.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Graphics/Graphics_3D_Model.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/TexturesM.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_Main.h"
#include "engine/Runner/RunnerTestGame.h"
#include "support/TempSandbox.h"

using namespace runnertest;

namespace {

// What one pass of the restart loop saw when its first room started.
struct Pass {
    int code;                        // which game: its room's code id
    std::vector<std::string> args;   // the pass's argument vector
    bool firstRun;
    // Taken from g_ExitGamePending, which is set while another game is waiting to run after this
    // one.
    bool childGame;
    std::string saveDirectory;
};

// Shared by handlers that capture nothing. It lives as long as the process, so the fixture empties
// it before each test.
std::vector<Pass>& Passes() {
    static std::vector<Pass> passes;
    return passes;
}

// Copies everything at once, because the next pass overwrites these globals. The values must stand
// in the order of Pass's members. Used directly as a handler, it records the pass and lets the
// game go on.
void Record(int code) {
    Passes().push_back(
        {code, Runner_GetCommandLine(), Runner_IsFirstRun(), g_ExitGamePending, LoadSave_GetSaveDirectory()});
}

// The code doubles as the game's identity: it is what Handler receives when this file's room
// starts.
void WriteGameWithCode(const std::string& path, int code) {
    const std::vector<uint8_t> bytes = BuildGame({code});
    TempSandbox::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

class RestartTest : public ::testing::Test {
protected:
    RunnerTestState state;
    TempSandbox box;
    void SetUp() override { Passes().clear(); }
};

TEST_F(RestartTest, AGameChangeRunsTheNewGameAsAChildAndThenReturnsToTheFirst) {
    // A folder name with blanks and quotes: each path must stay one argument.
    const std::string folder = box.program + "my \"best\" games/";
    const std::string a = folder + "a.kdat", b = folder + "b.kdat";
    WriteGameWithCode(a, 0);
    WriteGameWithCode(b, 1);
    Handler() = [](int code) {
        Record(code);
        // Game a runs twice, first and again after the child. Without the check on the number of
        // passes it would ask for b each time and the loop would not end.
        if (code == 0 && Passes().size() == 1) {
            ASSERT_TRUE(Runner_RequestGameChange("b.kdat", "slot2"));
            return;  // the change ends this game at the end of the frame
        }
        PendingRoomCode = ROOM_CODE_END_GAME;
    };
    ::testing::internal::CaptureStdout();
    const int result = RunMain({"-game", a});
    const std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 0);

    ASSERT_EQ(Passes().size(), 3u);
    const Pass& first = Passes()[0];
    EXPECT_EQ(first.code, 0);
    EXPECT_EQ(first.args, (std::vector<std::string>{"gorvath", "-game", a}));
    EXPECT_TRUE(first.firstRun);
    EXPECT_FALSE(first.childGame);

    const Pass& child = Passes()[1];
    EXPECT_EQ(child.code, 1);
    // The request named only "b.kdat"; it was resolved against the running game's folder. The
    // "-exit" pair is added by the change and is how the loop knows where to return.
    EXPECT_EQ(child.args, (std::vector<std::string>{"gorvath", "-game", b, "-exit", a}));
    EXPECT_FALSE(child.firstRun);
    EXPECT_TRUE(child.childGame);
    EXPECT_EQ(child.saveDirectory, box.save + "slot2/");
    // The printed command line puts quotes round each path but leaves the quotes inside it as they
    // are. The argument vector above is what shows that each path stayed whole.
    EXPECT_NE(printed.find("-game \"" + b + "\" -exit \"" + a + "\""), std::string::npos) << printed;

    const Pass& back = Passes()[2];
    EXPECT_EQ(back.code, 0);
    // "-exit" is gone again; had it stayed, the first game would have another game to run after
    // itself.
    EXPECT_EQ(back.args, (std::vector<std::string>{"gorvath", "-game", a}));
    EXPECT_FALSE(back.firstRun);
    EXPECT_FALSE(back.childGame);
    EXPECT_NE(back.saveDirectory, child.saveDirectory);
}

TEST_F(RestartTest, AnErrorInAChildGameEndsItAndTheExitGameRunsAgain) {
    WriteGameWithCode(box.program + "a.kdat", 0);
    WriteGameWithCode(box.program + "b.kdat", 1);
    Handler() = [](int code) {
        Record(code);
        if (code == 0 && Passes().size() == 1) {
            Runner_RequestGameChange("b.kdat", nullptr);
        } else if (code == 1) {
            // The child sets no room code, so the error alone has to end its pass.
            Error_Runtime("the child game failed");  // returns: there is an exit game
        } else {
            PendingRoomCode = ROOM_CODE_END_GAME;
        }
    };
    ::testing::internal::CaptureStdout();
    const int result = RunMain({"-game", box.program + "a.kdat"});
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    // The passes are a, b, a: the failed child still leads back to the game that started it.
    ASSERT_EQ(Passes().size(), 3u);
    EXPECT_EQ(Passes()[2].code, 0);
    EXPECT_FALSE(g_ErrorAborting) << "returning to the exit game lets errors count again";
}

// What a game makes lives and dies with it: each pass's first of a kind is
// number 0 again, and nothing is left once the last pass ends, its textures
// (and their pixels) included.
TEST_F(RestartTest, AGameRunAgainFindsNothingTheLastPassMade) {
    WriteGameWithCode(box.program + "a.kdat", 0);
    static std::vector<std::vector<int>> firsts;  // per pass: model, vertex buffer
    firsts.clear();
    Handler() = [](int code) {
        Record(code);
        // Braces evaluate left to right, so the model is made first, then the vertex buffer; each
        // number is the first of its kind in this pass.
        firsts.push_back({Model3D_Create(), VertexBuffer_Create(64)});
        // A second one of each makes leftovers visible: if they survived, the next pass's first
        // numbers would be 2 and not 0.
        Model3D_Create();
        VertexBuffer_Create(64);
        const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
        EXPECT_GE(Texture_CreateFromPixels(2, 2, pixels, sizeof pixels), 0);
        if (Passes().size() == 1) Runner_RequestGameChange("a.kdat", nullptr);
        else PendingRoomCode = ROOM_CODE_END_GAME;
    };
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(RunMain({"-game", box.program + "a.kdat"}), 0);
    ::testing::internal::GetCapturedStdout();
    ASSERT_GE(Passes().size(), 2u);
    // One {0, 0} for each pass, however many there were, so the check does not depend on the exact
    // length of the restart chain.
    EXPECT_EQ(firsts, std::vector<std::vector<int>>(Passes().size(), {0, 0}));
    EXPECT_EQ(Model3D_Get(0), nullptr);
    EXPECT_EQ(VertexBuffer_Get(0), nullptr);
    EXPECT_EQ(g_DeviceTextures, nullptr) << "a texture of an ended pass is still held";
}

TEST_F(RestartTest, AnExitGameGivenOnTheCommandLineRunsWhenTheGameEnds) {
    WriteGameWithCode(box.program + "a.kdat", 0);
    WriteGameWithCode(box.program + "b.kdat", 1);
    Handler() = [](int code) {
        Record(code);
        PendingRoomCode = ROOM_CODE_END_GAME;
    };
    ASSERT_EQ(RunMain({"-game", box.program + "b.kdat", "-exit", box.program + "a.kdat"}), 0);
    ASSERT_EQ(Passes().size(), 2u);
    EXPECT_EQ(Passes()[1].code, 0);
    // The exit game starts with only its own "-game" argument. The loop therefore ends after it
    // instead of running it again.
    EXPECT_EQ(Passes()[1].args, (std::vector<std::string>{"gorvath", "-game", box.program + "a.kdat"}));
    EXPECT_FALSE(Passes()[1].childGame);
}

TEST_F(RestartTest, AGameChangeNeverLoadsGameDataFromTheSaveArea) {
    WriteGameWithCode(box.program + "a.kdat", 0);
    // A game file that a game could have written: in the save area only.
    WriteGameWithCode(box.save + "evil.kdat", 1);
    static std::vector<bool> answers;
    answers.clear();
    Handler() = [this](int code) {
        Record(code);
        // Asked only in the first pass, so a request that was wrongly accepted would show up as a
        // second pass and not as an endless loop.
        if (Passes().size() == 1) {
            // In turn: a bare name that the program folder does not hold, the full path, a
            // relative path that climbs out of the folder, a file that does not exist, and no name
            // at all.
            answers.push_back(Runner_RequestGameChange("evil.kdat", nullptr));
            answers.push_back(Runner_RequestGameChange((box.save + "evil.kdat").c_str(), nullptr));
            answers.push_back(Runner_RequestGameChange("../save/Game/evil.kdat", nullptr));
            answers.push_back(Runner_RequestGameChange("missing.kdat", nullptr));
            answers.push_back(Runner_RequestGameChange("", nullptr));
        }
        PendingRoomCode = ROOM_CODE_END_GAME;
    };
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(RunMain({"-game", box.program + "a.kdat"}), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false, false}));
    ASSERT_EQ(Passes().size(), 1u) << "no request was taken: no restart";
}

TEST_F(RestartTest, WithoutAGameChangeOrExitGameTheLoopEndsAfterOnePass) {
    WriteGameWithCode(box.program + "a.kdat", 0);
    Handler() = [](int code) {
        Record(code);
        PendingRoomCode = ROOM_CODE_END_GAME;
    };
    ASSERT_EQ(RunMain({"-game", box.program + "a.kdat"}), 0);
    EXPECT_EQ(Passes().size(), 1u);
    EXPECT_FALSE(Runner_RestartRequested());
}

TEST_F(RestartTest, AQuitRequestEndsTheRun) {
    WriteGameWithCode(box.program + "a.kdat", 0);
    // Static so that the hook, which captures nothing, can reach it; set to zero by hand because a
    // static keeps its value when the test is repeated.
    static int frames;
    frames = 0;
    g_FrameHooks.start_frame = [] {
        if (++frames == 3) Runner_PostQuit();
    };
    // Record does not end the game, so only the quit request can stop this run.
    Handler() = Record;
    ASSERT_EQ(RunMain({"-game", box.program + "a.kdat"}), 0);
    // The quit takes effect before a fourth frame starts.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(Passes().size(), 1u);
}

TEST_F(RestartTest, AnInterruptEndsTheRunAsClosingTheWindowDoes) {
    WriteGameWithCode(box.program + "a.kdat", 0);
    static int frames;
    frames = 0;
    g_FrameHooks.start_frame = [] {
        // raise returns only after the handler has run, so the request is already noted when the
        // hook goes on.
        if (++frames == 3) raise(SIGTERM);
    };
    Handler() = Record;
    ASSERT_EQ(RunMain({"-game", box.program + "a.kdat"}), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(Passes().size(), 1u);

    // One that comes while the game starts is kept for the frames: the run
    // ends at the first frame's message pump, before that frame draws, as
    // a window closed during start-up does.
    frames = 0;
    // Runs during start-up, before the first frame.
    g_RunnerHooks.ioInit = [] { raise(SIGINT); };
    g_FrameHooks.start_frame = [] { ++frames; };
    ASSERT_EQ(RunMain({"-game", box.program + "a.kdat"}), 0);
    EXPECT_EQ(frames, 0);
    // One pass from each of the two runs, as the list is not cleared in between. The second room
    // did start, although no frame followed.
    EXPECT_EQ(Passes().size(), 2u);
    // Signal handlers belong to the whole process, so the defaults are put back for the tests that
    // follow.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

// The alarm signal stays the host's (a fuzzing driver times its inputs with
// it) until a quit signal arms the deadline, and is given back as the run
// ends.
extern "C" void HostAlarm(int) {}

// With a null new action sigaction only reports the current handler, whereas signal would have to
// replace it to tell what it was.
void (*AlarmHandler())(int) {
    struct sigaction now {};
    sigaction(SIGALRM, nullptr, &now);
    return now.sa_handler;
}

TEST_F(RestartTest, TheAlarmSignalIsTheHostsUnlessAQuitDeadlineRuns) {
    WriteGameWithCode(box.program + "a.kdat", 0);
    // Installed before the run, as a host would do it, so that the run has something to leave
    // alone and later give back.
    signal(SIGALRM, HostAlarm);
    static int frames;
    static void (*duringRun)(int);
    static void (*afterSignal)(int);
    frames = 0;
    g_FrameHooks.start_frame = [] {
        // Frame 2 looks before any quit signal has come. Frame 3 raises one and looks again at
        // once, because the run is about to end and restore the host's handler.
        if (++frames == 2) duringRun = AlarmHandler();
        if (frames == 3) {
            raise(SIGTERM);
            afterSignal = AlarmHandler();
        }
    };
    Handler() = Record;
    ASSERT_EQ(RunMain({"-game", box.program + "a.kdat"}), 0);
    EXPECT_EQ(duringRun, &HostAlarm);
    // Between the signal and the end of the run the handler is the deadline's.
    EXPECT_NE(afterSignal, &HostAlarm);
    EXPECT_EQ(AlarmHandler(), &HostAlarm);
    signal(SIGTERM, SIG_DFL);
    signal(SIGALRM, SIG_DFL);
}

}  // namespace
