// The Match object: its set-up, the placing of the fencers in each room,
// its step, its time text, the swords carried on, its end with the next
// room and the arcade achievements, and the debug keys for brains.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Room/Room_Main.h"
#include "Runner/Runner_Form.h"
#include "ai/BrainCore.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "game/BuiltinSpy.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "objects/Match.h"

namespace {

using namespace gametest;
using namespace ksl;

CInstance* TheMatch() { return First(obj::Match); }

double MapSize(const Value& map) { return Builtin("ds_map_size", map).Real(); }

// The creation code's Match with the input delay of a match without a
// lockstep flow: one empty grid per player, under frame 0. A delay of 3
// gives grids under frames 0 to 3.
TEST(MatchCreate, InputMapsHoldAnEmptyGridPerFrameUpToTheDelay) {
    InGame("rPlayground", [](CInstance*) {
        CInstance* match = TheMatch();
        for (int player = 1; player <= 2; ++player) {
            Value map = Get(match, kslVar_inputMap, At(player));
            ASSERT_EQ(MapSize(map), 1) << player;
            Value grid = Builtin("ds_map_find_value", map, 0);
            EXPECT_EQ(Builtin("ds_grid_width", grid).Real(), 6);
            EXPECT_EQ(Builtin("ds_grid_height", grid).Real(), 1);
            EXPECT_EQ(Builtin("ds_grid_get_sum", grid, 0, 0, 5, 0).Real(), 0);
        }
        for (int player = 1; player <= 2; ++player) Set(match, kslVar_inputMap, Builtin("ds_map_create"), At(player));
        Match_PrefillInputMaps(match, match, 3);
        for (int player = 1; player <= 2; ++player) {
            Value map = Get(match, kslVar_inputMap, At(player));
            EXPECT_EQ(MapSize(map), 4) << player;
            for (double frame : {0, 1, 2, 3}) EXPECT_TRUE(Builtin("ds_map_exists", map, frame).True()) << frame;
        }
    });
}

TEST(MatchCreate, TheTimeLimit) {
    const struct {
        double limit, use, timer;
    } cases[] = {{0, 0, 0}, {3600, 1, 3600}, {-5, 0, -5}, {0.25, 0.25, 0.25}};
    for (const auto& c : cases) {
        RunGame(Playground(1, {}, "{\"time_limit\": " + Number(c.limit) + "}"), [&] {
            EXPECT_EQ(MatchVar(kslVar_useCountDownTimer), c.use) << c.limit;
            EXPECT_EQ(MatchVar(kslVar_countDownTimer), c.timer) << c.limit;
        });
    }
}

// The computer players, in the order made, and the music of each flow.
TEST(MatchCreate, BrainsAndMusicByFlow) {
    const struct {
        double flow;
        std::vector<double> brains;
        int music;
    } cases[] = {{1, {1, 2}, 1},  {2, {2}, 1},      {656686433, {2}, 0}, {3, {}, 1},
                 {4, {}, 1},      {790474, {}, 1},  {4890734, {}, 0},    {9836834, {}, 0}};
    for (const auto& c : cases) {
        RunGame(Playground(1, {}, "{\"flow\": " + Number(c.flow) + "}"), [&] {
            std::vector<double> brains;
            CInstance* self = System();
            CInstance* other = self;
            std::vector<std::pair<double, double>> made;  // id, player
            for (With w(self, other, obj::Brain); w.Next();) made.push_back({Id(self), Real(self, kslVar_playerIndex)});
            std::sort(made.begin(), made.end());
            for (const auto& m : made) brains.push_back(m.second);
            EXPECT_EQ(brains, c.brains) << c.flow;
            EXPECT_EQ(Builtin("instance_number", obj::LayeredMusic).Real(), c.music) << c.flow;
        });
    }
}

// The room start run again on the creation code's Match, over the entry
// points the test made.
void RoomStart() { ksl_Object_Match_Other_4(TheMatch(), TheMatch()); }

struct Placed {
    double x = -1, y = -1, state = -1, nextState = -1, weapon = -1;
};
Placed PlacedOf(int32_t object) {
    Placed p;
    CInstance* fencer = First(object);
    if (!fencer) return p;
    p = {Real(fencer, kslVar_x), Real(fencer, kslVar_y), Real(fencer, kslVar_state), Real(fencer, kslVar_nextState),
         get_weapon_type(fencer, fencer)};
    return p;
}

// A face-off room warps both players in 64 pixels above their match entry
// points; with one entry point missing that player warps in at (0, -64).
TEST(MatchRoomStart, TheFaceoffWarpsBothPlayersIn) {
    for (bool orangeEntry : {true, false}) {
        std::vector<std::string> level = {Put("YellowPlayerMatchEntryPoint", 100, 160)};
        if (orangeEntry) level.push_back(Put("OrangePlayerMatchEntryPoint", 300, 150));
        RunGame(Playground(1, level), [&] {
            RoomStart();
            Placed yellow = PlacedOf(obj::YellowPlayer), orange = PlacedOf(obj::OrangePlayer);
            EXPECT_EQ(yellow.x, 100);
            EXPECT_EQ(yellow.y, 96);
            EXPECT_EQ(orange.x, orangeEntry ? 300 : 0);
            EXPECT_EQ(orange.y, orangeEntry ? 86 : -64);
            for (const Placed& p : {yellow, orange}) {
                EXPECT_EQ(p.state, -1);
                EXPECT_EQ(p.nextState, 79) << "warping in";
                EXPECT_EQ(p.weapon, swordWeapon) << "the room gives swords";
            }
        });
    }
}

// After the face-off only the leader enters, at its room entry point; with
// its sword it drops onto the first ground below (or stops at the room's
// bottom); its entry point missing while orange's is there, at (0, 0).
TEST(MatchRoomStart, TheLeaderEntersAtItsRoomEntryPoint) {
    struct Case {
        double leader, sword;
        bool floor, yellowEntry;
        int32_t object;  // the fencer expected, or -1 for none
        double x, y, weapon;
    } const cases[] = {
        {2, 1, true, true, obj::OrangePlayer, 300, 160, swordWeapon},
        {2, 1, false, true, obj::OrangePlayer, 300, 200, swordWeapon},
        {2, 0, true, true, obj::OrangePlayer, 300, 40, -1},
        {1, 0, true, false, obj::YellowPlayer, 0, 0, -1},
        {0, 1, true, true, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> level = {Put("OrangePlayerRoomEntryPoint", 300, 40)};
        if (c.yellowEntry) level.push_back(Put("YellowPlayerRoomEntryPoint", 20, 50));
        if (c.floor) level.push_back(Floor(160));
        std::string what = "leader " + Number(c.leader) + " sword " + Number(c.sword);
        RunGame(Playground(1, level), [&] {
            CInstance* match = TheMatch();
            Set(match, kslVar_faceoff, 0);
            Set(match, kslVar_leadingPlayerIndex, c.leader);
            Set(match, kslVar_yellowSword, c.sword);
            Set(match, kslVar_orangeSword, c.sword);
            RoomStart();
            EXPECT_EQ(Builtin("instance_number", obj::Man).Real(), c.object < 0 ? 0 : 1) << what;
            if (c.object < 0) return;
            Placed p = PlacedOf(c.object);
            EXPECT_EQ(p.x, c.x) << what;
            EXPECT_EQ(p.y, c.y) << what;
            if (c.weapon > 0) EXPECT_EQ(p.weapon, c.weapon) << what;
            const CompiledNameCell& enrolled = c.leader == 1 ? kslVar_yellowInstance : kslVar_orangeInstance;
            EXPECT_EQ(Real(match, enrolled), First(c.object)->id) << what;
        });
    }
}

// Each room re-arms the feat only where it can be earned: player 1's going
// right, player 2's going left.
TEST(MatchRoomStart, PrometheusByRoom) {
    const struct {
        int room;
        double yellow, orange;
    } cases[] = {{rm::rCastleRightB, 1, 0}, {rm::rCastleLeftB, 0, 1}, {rm::rCastleRightA, 0, 0}};
    for (const auto& c : cases) {
        double yellow = -1, orange = -1;
        RunGame(Playground(2, {}), [&] { Builtin("room_goto", c.room); }, [&](const sim::SimStep&) {
            yellow = Of(obj::Match, kslVar_prometheus, At(1)).Real();
            orange = Of(obj::Match, kslVar_prometheus, At(2)).Real();
        });
        EXPECT_EQ(yellow, c.yellow) << c.room;
        EXPECT_EQ(orange, c.orange) << c.room;
    }
}

// With the sudden-death-only variant the match's first room start jumps to
// the stage's sudden-death room, whose own room start does not jump again.
TEST(MatchRoomStart, SuddenDeathOnlyJumpsOnce) {
    std::vector<int> rooms;
    ConsoleLines console;
    RunGame(Playground(4, {}, "{\"flow\": 4, \"level\": 20, \"suddenDeathOnly\": 1}"), {},
            [&](const sim::SimStep&) { rooms.push_back(CurrentRoomIndex); });
    EXPECT_EQ(rooms, (std::vector<int>{rm::rPlayground, rm::rCastleSuddenDeath, rm::rCastleSuddenDeath,
                                       rm::rCastleSuddenDeath}));
    EXPECT_EQ(console.Count("entered rCastleSuddenDeath"), 1);
}

// faceoffWinner is the first player to lead; player 1 stays perfect only
// while nobody else leads and it never loses the lead.
TEST(MatchStep, FaceoffWinnerAndPerfect) {
    const struct {
        std::vector<double> leaders, winners, perfect;
    } cases[] = {
        {{0, 0, 2, 1}, {0, 0, 2, 2}, {1, 1, 0, 0}},
        {{1, 1, 0, 1}, {1, 1, 1, 1}, {1, 1, 0, 0}},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        InGame("rPlayground", [&](CInstance*) {
            CInstance* match = TheMatch();
            std::vector<double> winners, perfect;
            for (double leader : c.leaders) {
                Set(match, kslVar_leadingPlayerIndex, leader);
                ksl_Object_Match_Step_0(match, match);
                winners.push_back(Real(match, kslVar_faceoffWinner));
                perfect.push_back(Real(match, kslVar_perfect));
            }
            EXPECT_EQ(winners, c.winners);
            EXPECT_EQ(perfect, c.perfect);
        });
    }
}

// The statistics keep the match's length until the winner is declared.
TEST(MatchStep, TheLengthStopsAtTheWin) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* match = TheMatch();
        Set(self, kslVar_frame, 50);
        ksl_Object_Match_Step_0(match, match);
        EXPECT_EQ(RealOf(obj::MatchStats, kslVar_frames), 50);
        Set(match, kslVar_finished, 1);
        Set(self, kslVar_frame, 60);
        ksl_Object_Match_Step_0(match, match);
        EXPECT_EQ(RealOf(obj::MatchStats, kslVar_frames), 50);
    });
}

// Online, a live worm zone with no fencer left ends the match at once.
TEST(MatchStep, OnlineEndsOnALiveWormZoneWithoutFencers) {
    const struct {
        double flow, active;
        bool fencer, ends;
    } cases[] = {{790474, 1, false, true}, {790474, 0, false, false}, {790474, 1, true, false}, {4, 1, false, false}};
    for (const auto& c : cases) {
        std::vector<std::string> level = {Put("GorvathZone", 0, 0)};
        if (c.fencer) level.push_back(Put("YellowPlayer", 100, 100));
        RunGame(Playground(1, level, "{\"flow\": " + Number(c.flow) + "}"), [&] {
            SetOf(obj::GorvathZone, kslVar_active, c.active);
            ksl_Object_Match_Step_0(TheMatch(), TheMatch());
            EXPECT_EQ(TheMatch() == nullptr, c.ends) << c.flow << " " << c.active << " " << c.fencer;
        });
    }
}

// The time text on the GUI surface: white above 600 steps left, red at 600
// and below, nothing at 0 or in the victory lap, "SUDDEN DEATH" in red
// whatever the timer; a grey shadow one pixel lower; nothing during the
// face-off or on the title screen.
TEST(MatchDraw, TheTimeAndSuddenDeath) {
    struct Case {
        const char* what;
        double flow, faceoff, timer, suddenDeath, roomCode;
        bool drawn;
        const char* text;
        bool warning;
    } const cases[] = {
        {"601 left", 4, 0, 601, 0, 1, true, "00:10", false},
        {"600 left", 4, 0, 600, 0, 1, true, "00:10", true},
        {"none left", 4, 0, 0, 0, 1, true, "", false},
        {"victory lap", 4, 0, 300, 0, 4, true, "", false},
        {"sudden death", 4, 0, 0, 1, 1, true, "SUDDEN DEATH", true},
        {"face-off", 4, 1, 300, 0, 1, false, "", false},
        {"title screen", 1, 0, 300, 0, 1, false, "", false},
    };
    for (const Case& c : cases) {
        BuiltinSpy spy({"draw_text", "draw_set_colour"});
        double warning = 0;
        RunGame(Playground(1, {}, "{\"flow\": " + Number(c.flow) + ", \"time_limit\": 3600}"), {},
                [&](const sim::SimStep&) {
                    CInstance* match = TheMatch();
                    warning = Builtin("make_color_hsv", 0, 200, 255).Real();
                    Set(match, kslVar_faceoff, c.faceoff);
                    Set(match, kslVar_countDownTimer, c.timer);
                    Set(match, kslVar_sudden_death, c.suddenDeath);
                    SetGlobal(kslVar_roomCode, c.roomCode);
                    spy.Install();
                    ksl_Object_Match_Draw_0(match, match);
                    spy.Remove();
                });
        if (!c.drawn) {
            EXPECT_EQ(spy.Count("draw_text"), 0) << c.what;
            continue;
        }
        const std::vector<std::string>& calls = spy.calls;
        ASSERT_GE(calls.size(), 5u) << c.what;
        auto colour = [](double v) { return "draw_set_colour " + Number(v); };
        std::vector<std::string> tail(calls.end() - 5, calls.end());
        EXPECT_EQ(tail, (std::vector<std::string>{colour(8421504), std::string("draw_text 160 186 ") + c.text,
                                                  colour(c.warning ? warning : 16777215),
                                                  std::string("draw_text 160 185 ") + c.text, colour(16777215)}))
            << c.what;
    }
}

// Room end: who carries a sword into the next room; the old room's flying
// swords and pick-ups are forgotten.
TEST(MatchRoomEnd, SwordsCarriedIntoTheNextRoom) {
    RunGame(Playground(1, {Put("YellowPlayer", 100, 100), Put("OrangePlayer", 200, 100)}), [] {
        CInstance* match = TheMatch();
        set_weapon_type(First(obj::YellowPlayer), match, fistWeapon);
        set_weapon_type(First(obj::OrangePlayer), match, swordWeapon);
        Set(match, kslVar_orangeSword, 0);
        Builtin("ds_list_add", Get(match, kslVar_flyingWeapons), 7);
        Builtin("ds_list_add", Get(match, kslVar_pickupContainers), 8);
        ksl_Object_Match_Other_5(match, match);
        EXPECT_EQ(Real(match, kslVar_yellowSword), 0);
        EXPECT_EQ(Real(match, kslVar_orangeSword), 1);
        EXPECT_EQ(Builtin("ds_list_size", Get(match, kslVar_flyingWeapons)).Real(), 0);
        EXPECT_EQ(Builtin("ds_list_size", Get(match, kslVar_pickupContainers)).Real(), 0);
    });
}

// What follows the match, by flow; the lobby screen's cancelWhereTo keeps
// the room. Its brains, music and tutorial go with it.
TEST(MatchDestroy, TheNextRoomByFlow) {
    const struct {
        double flow, cancel;
        int room;
        int transitions;
    } cases[] = {
        {1, 0, rm::rMainMenu, 0},          {2, 0, rm::rMatchStats, 0},  {3, 0, rm::rShowLadder, 0},
        {4, 0, rm::rMatchStats, 0},        {790474, 0, rm::rShowLobbies, 1}, {9836834, 0, rm::rMainMenu, 1},
        {656686433, 0, rm::rPlayground, 0}, {4890734, 0, rm::rPlayground, 0}, {4, 1, rm::rPlayground, 0},
    };
    for (const auto& c : cases) {
        int room = -1;
        double transitions = -1, left = -1;
        RunGame(Playground(2, {Put("Tutorial", 0, 0)}, "{\"flow\": " + Number(c.flow) + "}"),
                [&] {
                    // The tutorial made a match and a flow of its own: one match, the case's flow.
                    const std::vector<CInstance*> matches = All(obj::Match);
                    for (size_t i = 1; i < matches.size(); ++i) Builtin("instance_destroy", Id(matches[i]), false);
                    SetOf(obj::System, kslVar_flow, c.flow);
                    Set(TheMatch(), kslVar_cancelWhereTo, c.cancel);
                    Builtin("instance_create", 0, 0, obj::Brain);
                    transitions = Builtin("instance_number", obj::StripTransition).Real();
                    ksl::kill(System(), System(), obj::Match);
                    transitions = Builtin("instance_number", obj::StripTransition).Real() - transitions;
                    left = 0;
                    for (int32_t object : {obj::Brain, obj::LayeredMusic, obj::Tutorial, obj::Match}) {
                        left += Builtin("instance_number", object).Real();
                    }
                },
                [&](const sim::SimStep&) { room = CurrentRoomIndex; });
        EXPECT_EQ(room, c.room) << c.flow << " cancel " << c.cancel;
        EXPECT_EQ(transitions, c.transitions) << c.flow;
        EXPECT_EQ(left, 0) << c.flow;
    }
}

// The arcade end: player 1's won level gives its achievements and clears
// the run's flags it broke; the last level adds the run's time and its own;
// an unfinished match gives nothing.
TEST(MatchDestroy, TheArcadeEndsAchievements) {
    struct Case {
        const char* what;
        double finished, leader, cleanHands, rung, framesElapsed;
        std::vector<std::string> achieved;
        double runCleanHands;
    } const cases[] = {
        {"unfinished", 0, 1, 1, 1, 100, {}, 1},
        {"player 2 won", 1, 2, 1, 1, 100, {}, 1},
        {"a level", 1, 1, 1, 1, 100,
         {"beatLevel", "cleanHands", "cleanFeet", "cleanSword", "dominatedSinglePlayerLevel"}, 1},
        {"a punch", 1, 1, 0, 1, 100, {"beatLevel", "cleanFeet", "cleanSword", "dominatedSinglePlayerLevel"}, 0},
        {"the last, quickly", 1, 1, 1, 3, 36000,
         {"beatLevel", "cleanHands", "cleanFeet", "cleanSword", "dominatedSinglePlayerLevel",
          "beatSinglePlayerQuickly", "dominatedSinglePlayerGame", "cleanHandsGame", "cleanFeetGame", "cleanSwordGame"},
         1},
        {"the last, a step slower", 1, 1, 0, 3, 36001,
         {"beatLevel", "cleanFeet", "cleanSword", "dominatedSinglePlayerLevel", "dominatedSinglePlayerGame",
          "cleanFeetGame", "cleanSwordGame"},
         0},
    };
    for (const Case& c : cases) {
        ConsoleLines console;
        double runCleanHands = -1;
        int room = -1;
        RunGame(Playground(2, {Put("ArcadeMode", 0, 0)}, "{\"flow\": 2}"),
                [&] {
                    CInstance* arcade = First(obj::ArcadeMode);
                    Value ladder = Builtin("ds_map_create");
                    for (double rung : {1, 2, 3}) Builtin("ds_map_add", ladder, rung, 5);
                    Set(arcade, kslVar_personalityMap, ladder);
                    Set(arcade, kslVar_level, c.rung);
                    Set(arcade, kslVar_framesElapsed, c.framesElapsed);
                    for (const CompiledNameCell* flag :
                         {&kslVar_perfect, &kslVar_cleanHands, &kslVar_cleanFeet, &kslVar_cleanSword}) {
                        Set(arcade, *flag, 1);
                    }
                    CInstance* match = TheMatch();
                    Set(match, kslVar_finished, c.finished);
                    Set(match, kslVar_leadingPlayerIndex, c.leader);
                    Set(match, kslVar_cleanHands, c.cleanHands);
                    ksl::kill(System(), System(), obj::Match);
                    runCleanHands = Real(arcade, kslVar_cleanHands);
                },
                [&](const sim::SimStep&) { room = CurrentRoomIndex; });
        std::vector<std::string> achieved;
        for (const std::string& line : ConsoleLines::Lines()) {
            const std::string tail = " achieved";
            if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
                achieved.push_back(line.substr(0, line.size() - tail.size()));
            }
        }
        EXPECT_EQ(achieved, c.achieved) << c.what;
        EXPECT_EQ(runCleanHands, c.runCleanHands) << c.what;
        EXPECT_EQ(room, rm::rMatchStats) << c.what;
    }
}

// F8 on player 1's brain of difficulty 0.05 removes it; F6 then gives
// player 1 a new brain of difficulty 0. Outside debug mode neither acts.
TEST(MatchKeys, DebugKeysAddAndRemoveBrains) {
    auto& header = const_cast<GameDataHeader&>(GameData_Header());
    for (bool debug : {true, false}) {
        std::vector<double> brains;  // player 1's difficulty after each step, -1 without a brain
        RunGame(R"({"room": "rPlayground", "frames": 3,
                    "instances": [{"object": "Brain", "variables": {"playerIndex": 1, "difficulty": 0.05}}],
                    "input": [{"step": 1, "keys": [119]}, {"step": 2, "keys": [117]}]})",
                [&] { header.debuggerOff = !debug; },
                [&](const sim::SimStep&) {
                    double brain = findBrainWithPlayerIndex(System(), System(), 1);
                    brains.push_back(Eq(brain, kNoone) ? -1 : RealOf(brain, kslVar_difficulty));
                });
        header.debuggerOff = true;
        EXPECT_EQ(brains, debug ? (std::vector<double>{0.05, -1, 0}) : (std::vector<double>{0.05, 0.05, 0.05}))
            << (debug ? "debug mode" : "no debug mode");
    }
}

}  // namespace
