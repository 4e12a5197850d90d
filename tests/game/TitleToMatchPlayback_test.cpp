// The game end to end with the keyboard, in its own window: the runner
// writes a scenario's input as a playback file, and the game plays it from
// start-up through the title screen and the local versus road into a
// match where both fencers answer their keys, then back to the title
// screen and out through QUIT TO DESKTOP. The game runs twice on the file:
// in this process, where each step is looked at, and as the executable,
// whose window is read from the display and which must end with code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Code/CompiledGameLink.h"
#include "IO/IO_Record.h"
#include "IO/Window_Main.h"
#include "Run/Run_Main.h"
#include "Runner/Runner_Main.h"
#include "Runner/Runner_Services.h"
#include "game/BuiltProgram.h"
#include "game/GameRun.h"
#include "game/SaveArea.h"
#include "game/SurfacePixels.h"
#include "game/fencer/BodyOnScreen.h"
#include "platform/Window.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"
#include "support/OwnDisplay.h"
#include "support/TempSandbox.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;

const char* const kScenario = "title-versus-to-desktop.json";
constexpr int kMatchFrom = 91, kStill = 190, kLastStep = 292;
constexpr int kTitleStep = 60;  // the title screen, "press start" shown

// Of the pixels lit in either shot, the share that match within a little
// (the background's grain moves from frame to frame).
double Alike(const Pixels& a, const Pixels& b) {
    if (a.p.empty() || a.p.size() != b.p.size()) return 0;
    size_t lit = 0, same = 0;
    for (size_t i = 0; i < a.p.size(); ++i) {
        int most = 0, apart = 0;
        for (int shift : {0, 8, 16}) {
            const int p = a.p[i] >> shift & 0xFF, q = b.p[i] >> shift & 0xFF;
            most = std::max({most, p, q});
            apart = std::max(apart, std::abs(p - q));
        }
        if (most < 24) continue;
        ++lit;
        same += apart <= 24;
    }
    return lit ? double(same) / lit : 0;
}

// The game's own start-up and frame loop in this process, as its
// executable starts them, on the playback file; `afterStep` sees each step.
std::function<void(int)> g_afterStep;
void (*g_endFrame)(bool) = nullptr;
int g_step = 0;

void EndFrame(bool present) {
    g_endFrame(present);
    g_afterStep(g_step++);
}

void WatchFrames() {
    Window_BringToFront();
    g_endFrame = g_FrameHooks.end_frame;
    g_FrameHooks.end_frame = EndFrame;
}

int RunGameOnPlayback(const std::string& file, std::function<void(int)> afterStep) {
    g_afterStep = std::move(afterStep);
    g_step = 0;
    const RunnerHooks savedHooks = g_RunnerHooks;
    const FrameHooks savedFrames = g_FrameHooks;
    g_RunnerHooks.windowFocus = WatchFrames;
    CompiledGameLink_SetBuild(Game_CompiledGameLink());
    std::vector<std::string> args = {"gorvath", "-playback", file};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int code = Runner_Main(static_cast<int>(args.size()), argv.data());
    CompiledGameLink_SetBuild(nullptr);
    g_RunnerHooks = savedHooks;
    g_FrameHooks = savedFrames;
    return code;
}

TEST(TitleToMatchPlayback, TheGameReachesAMatchBothFencersAnswerAndQuitToDesktopEndsIt) {
    ChecksTheWindow();
    if (!OnOwnDisplay("TitleToMatchPlayback.TheGameReachesAMatchBothFencersAnswerAndQuitToDesktopEndsIt")) return;
    ScreenGrab screen;
    ASSERT_TRUE(screen.Open()) << "no display";
    TempSandbox box;
    const std::string file = box.root + "/title-to-desktop.playback";
    {
        // The runner checks the scenario's expectations on the way (in this
        // process: the program itself is not what is tested here).
        SaveArea area;
        sim::SimOptions options;
        options.gameFolder = BinaryDir() + "/bin";
        options.writePlayback = file;
        options.hash = false;
        std::string error;
        ASSERT_EQ(sim::Sim_Run(sim::Scenario_Load(FixturesDir() + "/sim/" + kScenario), options, &error), 0) << error;
        ASSERT_EQ(TempSandbox::ReadFile(file).size(), (kLastStep + 1) * IO_FRAME_RECORD_SIZE);
    }

    // In this process: what each step holds.
    int lastStep = -1, room = -1, matches = 0, unfocused = 0;
    double yellow[2] = {}, orange[2] = {}, yellowAfter = 0;
    int rect[4] = {};
    Pixels title, still;
    Overlap yellowDrawn, orangeDrawn;
    int code = -1;
    {
        SaveArea area;
        code = RunGameOnPlayback(file, [&](int step) {
            lastStep = step;
            CInstance* y = First(obj::YellowPlayer);
            CInstance* o = First(obj::OrangePlayer);
            if (step >= kMatchFrom && step <= kStill) unfocused += !PlatformWindow_HasFocus();
            if (step == kMatchFrom) {
                room = CurrentRoomIndex;
                matches = static_cast<int>(All(obj::Match).size());
            }
            if ((step == 150 || step == 160) && y) yellow[step == 160] = y->x;
            if ((step == 170 || step == 180) && o) orange[step == 180] = o->x;
            if (step == 180 && y) yellowAfter = y->x;
            if (step == kTitleStep || step == kStill) {
                PlatformWindow_GetPosition(&rect[0], &rect[1]);
                PlatformWindow_GetClientSize(&rect[2], &rect[3]);
                (step == kTitleStep ? title : still) = ReadWindow(screen);
            }
            if (step == kStill && y && o) {
                const Frame frame = ReadApplicationSurface();
                yellowDrawn = DrawnBody(frame, y);
                orangeDrawn = DrawnBody(frame, o);
            }
        });
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lastStep, kLastStep) << "QUIT TO DESKTOP ends the game at the scenario's step";
    EXPECT_EQ(room, rm::rCastleCenter);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(unfocused, 0) << "steps of the match without the focus";
    EXPECT_LT(yellow[1], yellow[0]) << "player 1's left steps yellow back";
    EXPECT_GT(orange[1], orange[0]) << "player 2's right steps orange back";
    EXPECT_EQ(yellowAfter, yellow[1]) << "player 2's keys leave yellow";
    EXPECT_GT(yellowDrawn.Covered(), 0.75);
    EXPECT_GT(orangeDrawn.Covered(), 0.75);
    ASSERT_GT(still.width, 0);
    EXPECT_LT(Alike(still, title), 0.5) << "the match's screen is not the title screen's";

    // The executable on the same file: its window passes through the same
    // still match, and QUIT TO DESKTOP ends it with code 0.
    SaveArea area;
    double best = 0;
    const Outcome game = RunBuilt("gorvath", box.root, {"-playback", file},
                                  {.killAfterMs = 120000, .whileRunning = [&](pid_t) {
                                       best = std::max(best, Alike(still, {rect[2], rect[3], screen.Grab(rect[0], rect[1], rect[2], rect[3])}));
                                   }});
    EXPECT_TRUE(game.exited);
    EXPECT_EQ(game.code, 0) << game.err;
    EXPECT_GT(best, 0.9) << "no screen of the executable's window showed the match as it stood at step " << kStill;
}

}  // namespace
