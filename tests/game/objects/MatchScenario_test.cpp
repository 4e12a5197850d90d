// The match of tests/fixtures/sim/match.json played from start to end: the
// warp-in, the duel's kills and the advance (in the fixture), the time limit
// running out into sudden death, the first collapse there deciding the
// match, the end 180 steps later and the statistics screen with nothing of
// the match left; and, in a window, the time and "SUDDEN DEATH" as the GUI
// layer shows them.
#include <gtest/gtest.h>

#include <set>

#include "Function/Function_Data_Structures.h"
#include "Room/Room_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "input/ButtonChecks.h"
#include "match/GeneralUtilities.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr int kSuddenDeathStep = 1199;  // the step of frame 1200
constexpr int kCollapseAt = 1308;  // orange asks for its collapse in the sudden-death room

// The fixture, run longer.
std::string MatchScenario(int frames) {
    std::string text = Fixture("match.json");
    const std::string from = "\"frames\": 1320";
    text.replace(text.find(from), from.size(), "\"frames\": " + std::to_string(frames));
    return text;
}

// The ids of every list, map and grid the Match owns.
struct Owned {
    std::set<int> lists, maps, grids;
};
Owned OwnedBy(CInstance* match) {
    Owned o;
    for (const CompiledNameCell* var :
         {&kslVar_flyingWeapons, &kslVar_pickupContainers, &kslVar_parallaxTileLayers, &kslVar_stateBuffer}) {
        o.lists.insert(Get(match, *var).Int());
    }
    o.maps.insert(Get(match, kslVar_stateHashMap).Int());
    for (int player = 1; player <= 2; ++player) {
        Value map = Get(match, kslVar_inputMap, At(player));
        o.maps.insert(map.Int());
        for (Value key = Builtin("ds_map_find_first", map); !key.IsUndefined();
             key = Builtin("ds_map_find_next", map, key)) {
            o.grids.insert(Builtin("ds_map_find_value", map, key).Int());
        }
    }
    return o;
}
int StillThere(const Owned& o) {
    int n = 0;
    for (int id : o.lists) n += g_DsLists.Get(id) != nullptr;
    for (int id : o.maps) n += g_DsMaps.Get(id) != nullptr;
    for (int id : o.grids) n += g_DsGrids.Get(id) != nullptr;
    return n;
}

TEST(MatchScenario, FromTheWarpInToTheStatisticsScreen) {
    double yellowX = 0, yellowY = 0, orangeX = 0, orangeY = 0, entryX[2] = {}, entryY[2] = {}, collapse = -1;
    int respawnsInTheLastStep = -1, finishedAt = -1, statsAt = -1, upFrom = -1;
    bool lastStepHadAMatch = true;
    Owned owned;
    ConsoleLines console;
    gametest::Run run = RunGame(
        MatchScenario(1500),
        [&] {
            CInstance* yellow = First(obj::YellowPlayer);
            CInstance* orange = First(obj::OrangePlayer);
            ASSERT_TRUE(yellow && orange);
            yellowX = Real(yellow, kslVar_x), yellowY = Real(yellow, kslVar_y);
            orangeX = Real(orange, kslVar_x), orangeY = Real(orange, kslVar_y);
            int i = 0;
            for (int32_t entry : {obj::YellowPlayerMatchEntryPoint, obj::OrangePlayerMatchEntryPoint}) {
                entryX[i] = RealOf(entry, kslVar_x), entryY[i] = RealOf(entry, kslVar_y);
                ++i;
            }
        },
        [&](const sim::SimStep& s) {
            static int respawnsBefore = 0;
            const int respawns = Count(*g_StandInLog, "manageRespawns");
            if (s.step == kSuddenDeathStep) respawnsInTheLastStep = respawns - respawnsBefore;
            respawnsBefore = respawns;
            if (s.step > kSuddenDeathStep && s.step < kCollapseAt) {
                EXPECT_EQ(MatchVar(kslVar_leadingPlayerIndex), 0) << s.step;
                EXPECT_EQ(Builtin("instance_number", obj::Man).Real(), 2) << "nobody respawns: " << s.step;
            }
            if (upFrom < 0 && First(obj::Match) && checkPlayerIndexButtonDown(System(), System(), 1, 2)) {
                upFrom = s.step;
            }
            if (s.step == kCollapseAt) {
                owned = OwnedBy(First(obj::Match));
                collapse = RealOf(obj::OrangePlayer, kslVar_nextState);
            }
            if (finishedAt < 0 && MatchVar(kslVar_finished) == 1) finishedAt = s.step;
            if (statsAt < 0 && CurrentRoomIndex == rm::rMatchStats) statsAt = s.step;
            lastStepHadAMatch = First(obj::Match) != nullptr;
        });
    ASSERT_EQ(run.code, 0) << run.error;

    EXPECT_EQ(yellowX, entryX[0]);
    EXPECT_EQ(yellowY, entryY[0] - 64);
    EXPECT_EQ(orangeX, entryX[1]);
    EXPECT_EQ(orangeY, entryY[1] - 64);

    EXPECT_EQ(console.Count("sudden death"), 1);
    EXPECT_EQ(respawnsInTheLastStep, 0) << "the rest of the frame is skipped";
    EXPECT_EQ(upFrom, 1211) << "held from the step after it was given";

    EXPECT_EQ(collapse, st::standingCollapse);
    EXPECT_EQ(finishedAt, kCollapseAt) << "the first collapse decides sudden death in its own frame";
    EXPECT_EQ(console.Count("yellowPlayer wins match!"), 1);
    EXPECT_EQ(statsAt, finishedAt + 180);
    EXPECT_FALSE(lastStepHadAMatch);
    EXPECT_EQ(console.Count("killed match"), 1);
    ASSERT_FALSE(owned.grids.empty());
    EXPECT_EQ(StillThere(owned), 0) << "every list, map and grid of the match is freed";
}

// Red, the time's warning colour; the grey of its shadow.
bool Red(uint32_t c) { return Pixels::Alpha(c) > 128 && ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 100; }
bool Grey(uint32_t c) {
    auto near = [](uint32_t v) { return v > 100 && v < 160; };
    return Pixels::Alpha(c) > 128 && near((c >> 16) & 0xFF) && near((c >> 8) & 0xFF) && near(c & 0xFF);
}

struct Text {
    std::vector<int> red, grey;  // boxes
    bool shadowBelow = false;    // every grey pixel lies one below a red one
};
Text TextOnTheGui() {
    Pixels gui = ReadSurface(Int(SystemVar(kslVar_gui)));
    Text t;
    t.red = gui.Box(Red);
    t.grey = gui.Box(Grey);
    t.shadowBelow = t.grey[0] >= 0;
    for (int y = 1; y < gui.height; ++y) {
        for (int x = 0; x < gui.width; ++x) {
            if (Grey(gui.At(x, y)) && !Red(gui.At(x, y - 1))) t.shadowBelow = false;
        }
    }
    return t;
}

// Under a display, the fixture's match with a time limit of 640 frames (so
// that the window's run stays short; its expectations are for 1200):
// nothing during the face-off; once 600 steps or fewer are left, the time
// in red with a grey shadow one pixel lower, centred at x 160; in the
// sudden-death room, once the room's fade-in cover has gone, "SUDDEN
// DEATH" the same way.
TEST(MatchWindow, TheTimeAndSuddenDeathOnTheGuiLayer) {
    ChecksTheWindow();
    std::string scenario = Fixture("match.json");
    scenario.replace(scenario.find("\"time_limit\": 1200"), 18, "\"time_limit\": 640");
    scenario.replace(scenario.find("\"frames\": 1320"), 14, "\"frames\": 660");
    scenario = scenario.substr(0, scenario.find(",\n \"expect\"")) + "}";
    Text faceoff, time, suddenDeath;
    double left = 0;
    gametest::Run run = RunGame(
        scenario, {},
        [&](const sim::SimStep& s) {
            if (s.step == 50) faceoff = TextOnTheGui();
            if (s.step == 130) {
                time = TextOnTheGui();
                left = MatchVar(kslVar_countDownTimer);
            }
            if (s.step == 655) suddenDeath = TextOnTheGui();
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(faceoff.red[0], -1);
    EXPECT_EQ(faceoff.grey[0], -1);
    EXPECT_EQ(left, 509);
    for (const Text* t : {&time, &suddenDeath}) {
        const char* what = t == &time ? "the time" : "sudden death";
        ASSERT_GE(t->red[0], 0) << what;
        EXPECT_TRUE(t->shadowBelow) << what;
        EXPECT_EQ(t->grey[3], t->red[3] + 1) << what << ": the shadow's bottom one pixel lower";
        EXPECT_NEAR((t->red[0] + t->red[2]) / 2.0, 160, 1) << what << ": centred at x 160";
        EXPECT_GT(t->red[3], 170) << what << ": at the bottom of the GUI layer";
    }
    EXPECT_GT(suddenDeath.red[2] - suddenDeath.red[0], time.red[2] - time.red[0]) << "the longer text";
}

}  // namespace
