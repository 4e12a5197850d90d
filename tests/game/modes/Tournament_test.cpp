// The tournament's screens run in process: the ladder's busy time, its
// pause and the winner waiting for it; the pre-match count-down; the
// champion's screen; Control + R; and the achievement of a finished
// tournament of eight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Code/BuiltinArgs.h"
#include "game/BuiltinDoubles.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "modes/TournamentBracket.h"

namespace {

using namespace gametest;
using namespace ksl;

std::vector<double> FirstRound(double tournament) {
    std::vector<double> slots;
    const Value round = Builtin("ds_list_find_value", Of(tournament, kslVar_bracketHistory), 0);
    for (int i = 0; i < Builtin("ds_list_size", round).Int(); ++i) {
        slots.push_back(Builtin("ds_list_find_value", round, i).Real());
    }
    return slots;
}

// A tournament of `entrants` made in the running room, which has no room
// start of its own there: its busy time runs from its creation.
double NewTournament(int entrants) {
    SetGlobal(kslVar_players, entrants);
    return Call(kslFunc_instance_create, System(), System(), 0, 0, obj::Tournament).Real();
}

// The road of the warm-up scenario to the ladder (from step 79; it acts
// from step 140 on), with Escape at step 90, start at 95 while paused, and the pause
// menu closed after step 110: the busy time stands still meanwhile, and a
// winner reported before it ends waits for it.
TEST(TournamentLadder, BusyTimePauseAndTheWaitingWinner) {
    std::string text = Unexpected(Fixture("tournament-warm-up.json"));
    text = Replaced(text, "\"frames\": 690", "\"frames\": 200");
    text = Replaced(text, "{\"step\": 100, \"player1\": [0, 0, 0, 0, 0, 0, 0, 1]}, {\"step\": 101}, "
                          "{\"step\": 140, \"player1\": [0, 0, 0, 0, 0, 0, 0, 1]}, {\"step\": 141}",
                    "{\"step\": 90, \"keys\": [27]}, {\"step\": 91}, {\"step\": 95, \"player1\": [0, 0, 0, 0, 0, 0, 0, "
                    "1]}, {\"step\": 96}");
    double winner = -1, pausedAt = -1, busyAt100 = 0, busyAt110 = 0, appliedBusy = 99, movedUp = -1;
    int appliedAt = -1, leftLadder = -1;
    gametest::Run run = RunGame(text, {}, [&](const sim::SimStep& s) {
        if (s.step == 85) {
            winner = Of(obj::Tournament, kslVar_currentPlayer, At(1)).Real();
            SetOf(obj::Tournament, kslVar_nextWinner, winner);
        }
        if (s.step == 90) pausedAt = Builtin("instance_number", obj::PauseController).Real();
        if (s.step == 100) busyAt100 = RealOf(obj::Tournament, kslVar_busyTimer);
        if (s.step == 110) {
            busyAt110 = RealOf(obj::Tournament, kslVar_busyTimer);
            kill(System(), System(), obj::PauseController);
        }
        if (s.step > 85 && appliedAt < 0 && Eq(RealOf(obj::Tournament, kslVar_nextWinner), -9)) {
            appliedAt = s.step;
            appliedBusy = RealOf(obj::Tournament, kslVar_busyTimer) + 1;  // as the step that applied it saw it
            const Value second = Builtin("ds_list_find_value", Of(obj::Tournament, kslVar_bracketHistory), 1);
            movedUp = Builtin("ds_list_find_value", second, 0).Real();
        }
        if (leftLadder < 0 && CurrentRoomIndex != rm::rShowLadder && s.step > 80) leftLadder = s.step;
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(pausedAt, 1) << "Escape pauses at once, inside the busy time";
    EXPECT_EQ(busyAt100, busyAt110) << "the pause holds the busy time";
    EXPECT_GT(busyAt110, 0);
    EXPECT_EQ(appliedBusy, 0) << "the winner moves up in the first step after the busy time";
    EXPECT_EQ(appliedAt, 140 + 20);
    EXPECT_EQ(movedUp, winner);
    EXPECT_EQ(leftLadder, -1) << "start inside the busy time changes nothing";
}

// Control + R replaces the tournament with a newly shuffled one.
TEST(TournamentLadder, ControlAndRShufflesANewBracket) {
    double before = -1, after = -1;
    std::vector<double> seeded, reseeded;
    int count = -1;
    gametest::Run run = RunGame(
        "{\"room\": \"rShowLadder\", \"frames\": 4, \"input\": [{\"step\": 2, \"keys\": [17, 82]}, {\"step\": 3}]}",
        [&] {
            before = NewTournament(8);
            seeded = FirstRound(before);
        },
        [&](const sim::SimStep& s) {
            if (s.step != 2) return;
            count = Builtin("instance_number", obj::Tournament).Int();
            after = Builtin("instance_find", obj::Tournament, 0).Real();
            reseeded = FirstRound(after);
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(count, 1);
    EXPECT_NE(after, before);
    EXPECT_EQ(reseeded.size(), 8u);
    EXPECT_NE(reseeded, seeded);
}

// The pre-match screen: "9" on its first frame, held by the pause (steps
// 10 to 29 here), then 541 counted steps to the tournament's match.
TEST(PreMatch, CountsDownNineSecondsUnlessPaused) {
    BuiltinSpy spy({"draw_text"});
    int flowChanged = -1;
    double warmUpFlow = -1;
    std::string firstLine;
    gametest::Run run = RunGame(
        "{\"room\": \"rPreMatch\", \"frames\": 565, \"system\": {\"level\": 20}}", [&] { spy.Install(); },
        [&](const sim::SimStep& s) {
            if (s.step == 0) {
                for (const std::string& call : spy.calls) {
                    if (call.find("starting match in") != std::string::npos) firstLine = call;
                }
                warmUpFlow = SystemVar(kslVar_flow);
                spy.Remove();
            }
            if (s.step == 9) pause(System(), System());
            if (s.step == 29) kill(System(), System(), obj::PauseController);
            if (flowChanged < 0 && SystemVar(kslVar_flow) == 3) flowChanged = s.step;
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(firstLine, "draw_text 160 100 starting match in 9...");
    EXPECT_EQ(warmUpFlow, 4890734);
    EXPECT_EQ(flowChanged, 540 + 20);
}

// The champion's screen lasts 601 steps, or ends at a start press, and
// leaves no tournament behind.
TEST(ChampionScreen, EndsAfterTenSecondsOrAtStart) {
    struct Case {
        const char* what;
        std::string input;
        int frames, leaves;
    };
    const Case cases[] = {
        {"no press", "[]", 603, 601},
        {"start at once", "[{\"step\": 0, \"player1\": [0, 0, 0, 0, 0, 0, 0, 1]}, {\"step\": 1}]", 3, 1},
    };
    for (const Case& c : cases) {
        int left = -1, tournaments = -1;
        gametest::Run run = RunGame(
            "{\"room\": \"rShowChampion\", \"frames\": " + std::to_string(c.frames) + ", \"input\": " + c.input + "}",
            [&] { NewTournament(4); },
            [&](const sim::SimStep& s) {
                if (left >= 0 || CurrentRoomIndex != rm::rMainMenu) return;
                left = s.step;
                tournaments = Builtin("instance_number", obj::Tournament).Int();
            });
        ASSERT_EQ(run.code, 0) << c.what << ": " << run.error;
        EXPECT_EQ(left, c.leaves) << c.what;
        EXPECT_EQ(tournaments, 0) << c.what;
    }
}

// The platform's achievements, as the achievement tests stand in for it.
std::vector<std::string> g_granted;
void SteamReady(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 1); }
void NotYet(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 0); }
void Grant(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    const char* name = Arg_GetString(argc, args, 0);
    g_granted.push_back(name ? name : "");
}

// Leaving a finished ladder for the champion's screen grants
// "finishTournament" to a tournament of eight alone.
TEST(TournamentLadder, AFinishedTournamentOfEightIsAnAchievement) {
    BuiltinDoubles steam{{{"steam_initialised", SteamReady},
                          {"steam_get_achievement", NotYet},
                          {"steam_set_achievement", Grant}}};
    for (auto [entrants, granted] : {std::pair{8, 1}, {5, 0}}) {
        g_granted.clear();
        int champion = -1;
        gametest::Run run = RunGame(
            "{\"room\": \"rShowLadder\", \"frames\": 64, \"input\": [{\"step\": 62, \"player1\": [0, 0, 0, 0, 0, 0, 0, "
            "1]}, {\"step\": 63}]}",
            [&, entrants = entrants] {
                CInstance* t = Instance_FindById(Int(NewTournament(entrants)));
                for (int m = 1; m < entrants; ++m) tournament_match_winner(t, t, Get(t, kslVar_currentPlayer, At(1)));
            },
            [&](const sim::SimStep& s) {
                if (champion < 0 && CurrentRoomIndex == rm::rShowChampion) champion = s.step;
            });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(champion, 63) << entrants;
        int finished = 0;
        for (const std::string& name : g_granted) finished += name == "finishTournament";
        EXPECT_EQ(finished, granted) << entrants;
    }
}

}  // namespace
