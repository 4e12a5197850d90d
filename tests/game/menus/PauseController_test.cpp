// The pause menu through the runner's core: its entries by mode, the
// opening press, moving and choosing with either player's buttons, each
// choice's way out, and the rooms that keep no menu.
#include <gtest/gtest.h>

#include <map>

#include "Object/Instance_Main.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/menus/MenuPresses.h"
#include "match/GeneralUtilities.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kUnpause = 51, kChangeLevel = 21, kQuit = 5;
constexpr int kOpenAt = 40;  // start, once the match has run 30 frames
// The System and the menu read the buttons before the input managers poll
// them: a press acts in the step after the one it is given in.
constexpr int kLate = 1;

// A local versus match on the castle with the pause menu opened by player
// 1's start, then the presses given.
std::string PausedMatch(int frames, std::vector<Press> presses) {
    presses.insert(presses.begin(), {kOpenAt, 1, kStart});
    return "{\"startMatch\": true, \"frames\": " + std::to_string(frames) +
           ", \"system\": {\"flow\": 4, \"level\": 20}, \"input\": " + PressList(presses) + "}";
}

int Menus() { return Builtin("instance_number", obj::PauseController).Int(); }
double Current() { return RealOf(obj::PauseController, kslVar_current); }

std::vector<double> PauseEntries() {
    std::vector<double> entries;
    const Value menu = Of(obj::PauseController, kslVar_menu);
    const int n = Builtin("ds_list_size", menu).Int();
    for (int i = 0; i < n; ++i) entries.push_back(Builtin("ds_list_find_value", menu, i).Real());
    return entries;
}

TEST(PauseMenu, ChangeLevelOnlyInALocalVersusMatch) {
    struct Case {
        double flow;
        std::vector<double> entries;
    } const cases[] = {
        {4, {kUnpause, kChangeLevel, kQuit}}, {2, {kUnpause, kQuit}}, {3, {kUnpause, kQuit}}, {790474, {kUnpause, kQuit}}};
    for (const Case& c : cases) {
        std::vector<double> entries;
        RunGame("{\"room\": \"rLevelSelect\", \"frames\": 1, \"system\": {\"flow\": " + std::to_string(c.flow) + "}}",
                [&] {
                    make(System(), System(), obj::PauseController);
                    entries = PauseEntries();
                });
        EXPECT_EQ(entries, c.entries) << c.flow;
    }
}

// The opening press chooses nothing; up from the first entry wraps to the
// last; when both players press, player 1's press counts; the chosen
// UNPAUSE keeps the game frozen and muted until the menu's 20th begin step
// after the choice, and then both volumes come back.
TEST(PauseMenu, MovingChoosingAndUnpausing) {
    std::map<int, double> current;
    int openedAt = -1, closedAt = -1, chosenAt = -1;
    std::vector<double> frames;
    double musicPaused = -1, sfxPaused = -1, musicAfter = -1, sfxAfter = -1;
    RunGame(PausedMatch(110, {{44, 1, kUp}, {46, 1, kDown}, {48, 1, kDown}, {48, 2, kUp}, {50, 1, kUp},
                              {52, 2, kConfirm}}),
            {},
            [&](const sim::SimStep& s) {
                frames.push_back(s.frame);
                if (Menus() && openedAt < 0) openedAt = s.step;
                if (openedAt >= 0 && !Menus() && closedAt < 0) closedAt = s.step;
                if (Menus()) current[s.step] = Current();
                if (Menus() && chosenAt < 0 && RealOf(obj::PauseController, kslVar_selfDestruct) > 0) chosenAt = s.step;
                if (s.step == 60) musicPaused = SystemVar(kslVar_musicVol), sfxPaused = SystemVar(kslVar_sfxVol);
                if (s.step == 100) musicAfter = SystemVar(kslVar_musicVol), sfxAfter = SystemVar(kslVar_sfxVol);
            });
    EXPECT_EQ(openedAt, kOpenAt + kLate);
    EXPECT_EQ(current[43 + kLate], kUnpause) << "the opening press chose nothing";
    EXPECT_EQ(current[44 + kLate], kQuit) << "up from the first entry";
    EXPECT_EQ(current[46 + kLate], kUnpause);
    EXPECT_EQ(current[48 + kLate], kChangeLevel) << "player 1's down, not player 2's up";
    EXPECT_EQ(current[50 + kLate], kUnpause);
    EXPECT_EQ(chosenAt, 52 + kLate);
    EXPECT_EQ(closedAt, chosenAt + 20);
    EXPECT_EQ(frames[closedAt - 1], frames[openedAt]) << "frozen while the menu stays";
    EXPECT_GT(frames[closedAt + 1], frames[closedAt - 1]) << "the match runs on";
    EXPECT_EQ(musicPaused, 0);
    EXPECT_EQ(sfxPaused, 0);
    EXPECT_EQ(musicAfter, 1);
    EXPECT_EQ(sfxAfter, 1);
}

// CHANGE LEVEL returns to the stage map with the mode unchanged and
// without the match's own next room; QUIT returns to the main menu in the
// title flow, without the tournament, and resets the netplay library.
TEST(PauseMenu, ChangeLevelAndQuitLeaveTheMatch) {
    struct Case {
        const char* what;
        std::vector<Press> presses;
        int32_t room;
        double flow;
        int resets;
    } const cases[] = {
        {"change level", {{44, 1, kDown}, {46, 1, kConfirm}}, rm::rLevelSelect, 4, 0},
        {"quit", {{44, 1, kUp}, {46, 2, kStart}}, rm::rMainMenu, 1, 1},
    };
    for (const Case& c : cases) {
        int32_t room = -1;
        double flow = -1;
        int matches = -1, tournaments = -1, menus = -1, maps = -1;
        double uid = -1;
        ConsoleLines console;
        RunGame(
            PausedMatch(50, c.presses),
            [] {
                // A session's UID, which only a reset of the library clears.
                SetGlobal(kslVar_g_zq_local_uid, 5);
                // A tournament's entrants 0 and 1 in yellow and orange.
                SetGlobal(kslVar_players, 3);
                CInstance* t = Instance_FindById(Int(make(System(), System(), obj::Tournament)));
                Set(t, kslVar_currentPlayer, 0, At(1));
                Set(t, kslVar_currentPlayer, 1, At(2));
            },
            [&](const sim::SimStep& s) {
                if (s.step != 48) return;
                room = CurrentRoomIndex;
                flow = SystemVar(kslVar_flow);
                matches = Builtin("instance_number", obj::Match).Int();
                tournaments = Builtin("instance_number", obj::Tournament).Int();
                maps = Builtin("instance_number", obj::VsLevelSelect).Int();
                menus = Menus();
                uid = GlobalReal(kslVar_g_zq_local_uid);
            });
        EXPECT_EQ(room, c.room) << c.what;
        EXPECT_EQ(flow, c.flow) << c.what;
        EXPECT_EQ(matches, 0) << c.what;
        EXPECT_EQ(menus, 0) << c.what << ": the room change ends the menu";
        EXPECT_EQ(maps, c.room == rm::rLevelSelect ? 1 : 0) << c.what;
        EXPECT_EQ(tournaments, c.room == rm::rMainMenu ? 0 : 1) << c.what;
        EXPECT_EQ(uid, c.resets ? 0 : 5) << c.what;
        EXPECT_EQ(console.Count("killed match"), 1) << c.what;
    }
}

// A menu opened where none may stay is gone after its first step.
TEST(PauseMenu, NoMenuInTheControlsAndOnlineMenuRooms) {
    for (const char* room : {"rControlsRoom", "rMultiMenu"}) {
        int menus = -1;
        RunGame(std::string("{\"room\": \"") + room + "\", \"frames\": 2, \"system\": {\"flow\": 4}}",
                [] { make(System(), System(), obj::PauseController); },
                [&](const sim::SimStep& s) {
                    if (s.step == 0) menus = Menus();
                });
        EXPECT_EQ(menus, 0) << room;
    }
}

}  // namespace
