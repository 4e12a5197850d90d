// The stage map through the runner's core: stepping through the stages,
// the confirm that starts the match, back to the main menu, the pause that
// holds the screen, and the view gliding toward each stage.
#include <gtest/gtest.h>

#include <cmath>

#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/menus/MenuPresses.h"
#include "match/GeneralUtilities.h"
#include "menus/LevelSelectCameraAndTitles.h"

namespace {

using namespace gametest;
using namespace ksl;

std::string Map(int frames, const std::vector<Press>& presses) {
    return "{\"room\": \"rLevelSelect\", \"frames\": " + std::to_string(frames) +
           ", \"system\": {\"flow\": 4}, \"input\": " + PressList(presses) + "}";
}

double Selection() { return RealOf(obj::VsLevelSelect, kslVar_selection); }

// Down from castle: wilds, mines, sky; up from sky: mines. Player 2's
// buttons count as player 1's; up and down together cancel out.
TEST(VsLevelSelect, UpAndDownStepThroughTheStages) {
    std::vector<double> seen;
    RunGame(Map(14, {{2, 1, kDown}, {4, 2, kDown}, {6, 1, kDown}, {8, 1, kUp}, {10, 1, kUp}, {10, 2, kDown}}),
            [&] { seen.push_back(Selection()); },
            [&](const sim::SimStep& s) {
                if (s.step % 2 == 0 && s.step >= 2) seen.push_back(Selection());
            });
    EXPECT_EQ(seen, (std::vector<double>{20, 23, 21, 22, 21, 21, 21}));
}

// Where each way out of the screen leads, and the step from which confirm
// counts: the screen's first 4 frames ignore it.
TEST(VsLevelSelect, ConfirmStartsTheMatchAndBackLeadsToTheMainMenu) {
    struct Case {
        const char* what;
        std::vector<Press> presses;
        int32_t room;  // two steps after the last press
    } const cases[] = {
        {"confirm in the 4th frame", {{3, 1, kConfirm}}, rm::rLevelSelect},
        {"confirm in the 5th frame", {{4, 1, kConfirm}}, rm::rCastleCenter},
        {"start in the 5th frame", {{4, 2, kStart}}, rm::rCastleCenter},
        {"start in the 4th frame", {{3, 1, kStart}}, rm::rLevelSelect},
        {"confirm and back together", {{6, 1, kConfirm}, {6, 2, kBack}}, rm::rCastleCenter},
        {"back alone", {{1, 1, kBack}}, rm::rMainMenu},
        {"down then confirm", {{2, 1, kDown}, {6, 1, kConfirm}}, rm::rWildsCenter},
    };
    for (const Case& c : cases) {
        const int last = c.presses.back().step;
        int32_t room = -1;
        int maps = -1;
        RunGame(Map(last + 3, c.presses), {}, [&](const sim::SimStep& s) {
            if (s.step != last + 2) return;
            room = CurrentRoomIndex;
            maps = Builtin("instance_number", obj::VsLevelSelect).Int();
        });
        EXPECT_EQ(room, c.room) << c.what;
        EXPECT_EQ(maps, c.room == rm::rLevelSelect ? 1 : 0) << c.what << ": the screen never outlives its room";
    }
}

// While paused no input counts and the frames are not counted (back, which
// the pause menu ignores, would leave the screen).
TEST(VsLevelSelect, APauseHoldsTheScreen) {
    double waitBefore = -1, waitAfter = -1, selection = -1;
    int32_t room = -1;
    RunGame(Map(12, {{4, 1, kDown}, {6, 1, kBack}}),
            [&] { make(System(), System(), obj::PauseController); },
            [&](const sim::SimStep& s) {
                if (s.step == 2) waitBefore = RealOf(obj::VsLevelSelect, kslVar_waitCounter);
                if (s.step == 10) {
                    waitAfter = RealOf(obj::VsLevelSelect, kslVar_waitCounter);
                    selection = Selection();
                    room = CurrentRoomIndex;
                }
            });
    EXPECT_EQ(waitBefore, 0);
    EXPECT_EQ(waitAfter, 0);
    EXPECT_EQ(selection, 20);
    EXPECT_EQ(room, rm::rLevelSelect);
}

// Each frame the view's centre covers a tenth of the way to the stage's
// spot, kept half a view inside the 640 by 400 map.
TEST(VsLevelSelect, TheViewGlidesTowardTheChosenStage) {
    struct Case {
        double level, x, y;
    } const cases[] = {{20, 160, 208}, {21, 336, 300}, {23, 480, 192}, {22, 288, 100}};
    for (const Case& c : cases) {
        std::vector<double> xs, ys;
        RunGame(Map(120, {}), [&] { SetOf(obj::VsLevelSelect, kslVar_selection, c.level); },
                [&](const sim::SimStep&) {
                    xs.push_back(cameraCenterX(System(), System()));
                    ys.push_back(cameraCenterY(System(), System()));
                });
        ASSERT_EQ(xs.size(), 120u);
        for (size_t i = 1; i < 4; ++i) {
            EXPECT_NEAR(xs[i] - xs[i - 1], (c.x - xs[i - 1]) / 10, 0.5) << c.level << " step " << i;
            EXPECT_NEAR(ys[i] - ys[i - 1], (c.y - ys[i - 1]) / 10, 0.5) << c.level << " step " << i;
        }
        EXPECT_NEAR(xs.back(), c.x, 1) << c.level;
        EXPECT_NEAR(ys.back(), c.y, 1) << c.level;
    }
}

TEST(VsLevelSelect, AnUnknownLevelIsReported) {
    ConsoleLines console;
    InGame("rLevelSelect", [](CInstance* self) { setCameraToSelectedLevel(self, self, 24, 0); });
    EXPECT_EQ(console.Count("level not recognized 24"), 1);
}

}  // namespace
