// The match frame in rPlayground, seen through the stand-ins of the parts it
// calls and the state its last steps leave: its fixed order, containment,
// the time limit, the count-down flow, priority, the push, turning and the
// sudden-death winner.
#include <gtest/gtest.h>

#include "Room/Room_Main.h"
#include "ai/BrainCore.h"
#include "game/GameRun.h"
#include "game/Level.h"

namespace {

using gametest::MatchVar;
using gametest::Playground;
using gametest::RunGame;
using namespace ksl;

constexpr double kRoomWidth = 400;  // rPlayground

// A fencer of the scenario: object, x, y and its variables as JSON.
std::string Fencer(const char* object, double x, double y, const std::string& variables = "{}") {
    return "{\"object\": \"" + std::string(object) + "\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + ", \"variables\": " + variables + "}";
}

// Makes the scenario's fencers the match's players.
void Enrol(double leader = 0) {
    CInstance* match = gametest::First(obj::Match);
    if (CInstance* y = gametest::First(obj::YellowPlayer)) Set(match, kslVar_yellowInstance, y->id);
    if (CInstance* o = gametest::First(obj::OrangePlayer)) Set(match, kslVar_orangeInstance, o->id);
    Set(match, kslVar_leadingPlayerIndex, leader);
}

double FencerVar(int32_t object, const CompiledNameCell& var) { return RealOf(object, var); }

// The match frames' lines (the log starts with the first step), each
// without its argument, leaving out the System's own calls around them.
std::vector<std::string> Names(const std::vector<std::string>& log) {
    std::vector<std::string> names;
    for (const std::string& line : log) {
        std::string name = line.substr(0, line.find(' '));
        if (name != "SteamNetworkingTest.user0") names.push_back(name);
    }
    return names;
}

// The door steps first and shuts (its snap). Yellow lies below the room,
// so the fall check takes it (its sound) before the brains and the
// fencers' steps: its brain picks a new personality, then thinks once
// without a fencer and waits for control; orange's step enters the state
// requested of it (evaporate's two sounds); the face-off ticks as its
// timer reaches 60.
TEST(MatchFrame, StepsTheMatchInItsFixedOrder) {
    std::vector<std::string> instances = {Fencer("YellowPlayer", 100, 500),
                                          Fencer("OrangePlayer", 300, 150, "{\"nextState\": 24}"),
                                          Fencer("Brain", 0, 0, "{\"playerIndex\": 1, \"personality\": 999}")};
    // The blade stands under the view's centre, where it steps.
    instances.push_back(Fencer("Grass", 200, 0));
    for (const char* object : {"FakeCloudPoof", "CloudPoof", "NewCloudBlock", "SpikeSmoosher", "Smoosher",
                               "DroppedWeapon", "PickupContainer", "FlyingWeapon"}) {
        instances.push_back(Fencer(object, 0, 0));
    }
    // A door, away from the sword, a step from shut: its step shuts it with
    // a snap, before every other stage object's.
    instances.push_back(Fencer("Doorway", 200, 40, "{\"opening\": -1, \"frame\": 6.2}"));
    // The held swords step before their fencers place them: orange's tip is
    // still where its sword was made (its x plus the empty hand's width,
    // not yet turned to face left), its hand 8 pixels ahead.
    double tipX = 0, handX = 0, spawnTimer = 0, spawnDelay = 0, firstCameraFrame = -1;
    double personality = 999, brainsFencer = 0, brainState = 0, brainStateCounter = -1, cloudsPlatform = 0;
    double bladeTimer = 0;
    double crushersFall = 0;
    gametest::Run run = RunGame(Playground(1, instances), [] {
        g_StandInLog->clear();  // the room's start is not the frame's
        Enrol();
        Set(gametest::First(obj::Match), kslVar_faceoffTimer, 61);
    }, [&](const sim::SimStep&) {
        double weapon = RealOf(obj::OrangePlayer, kslVar_weapon);
        tipX = RealOf(weapon, kslVar_tipX);
        handX = RealOf(weapon, kslVar_x);
        spawnTimer = MatchVar(kslVar_spawnTimer), spawnDelay = MatchVar(kslVar_spawnDelay);
        firstCameraFrame = MatchVar(kslVar_firstFrameOfRoom);
        personality = RealOf(obj::Brain, kslVar_personality);
        brainsFencer = RealOf(obj::Brain, kslVar_player);
        brainState = RealOf(obj::Brain, kslVar_state);
        brainStateCounter = RealOf(obj::Brain, kslVar_stateCounter);
        cloudsPlatform = RealOf(obj::NewCloudBlock, kslVar_block);
        bladeTimer = RealOf(obj::Grass, kslVar_touchTimer);
        crushersFall = RealOf(obj::Smoosher, kslVar_vspd) + RealOf(obj::SpikeSmoosher, kslVar_vspd);
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(tipX, 304);
    EXPECT_EQ(handX, 292);
    // The loose swords' steps and the thrown-sword checks leave no line:
    // the thrown-sword tests see their place in the frame. Nor do the
    // clouds' and puffs' steps (the cloud has made its platform), the
    // respawns, the right of way and the camera that end it (below).
    const std::vector<std::string> expected = {
        "playSoundAtLoopEffect",
        "playSoundAtLoopEffect", "playSoundAtLoopEffect", "playSoundAtLoopEffect", "playSoundAtLoopEffect"};
    EXPECT_EQ(Names(run.log), expected);
    EXPECT_NE(cloudsPlatform, kNoone) << "the cloud stepped in the frame";
    EXPECT_EQ(bladeTimer, -1) << "the blade stepped in the frame";
    EXPECT_NEAR(crushersFall, 0.2, 1e-12) << "both crushers started their fall in the frame";
    EXPECT_NE(personality, 999) << "yellow's brain picks anew when the fall check takes yellow";
    EXPECT_EQ(brainsFencer, kNoone) << "the brain thinks after the fall check";
    EXPECT_EQ(brainState, ai::stWaitForControl);
    EXPECT_EQ(brainStateCounter, 1) << "one tick in the frame";
    // They show in the spawn timer gone down and the room's first camera
    // frame being over.
    EXPECT_EQ(spawnTimer, spawnDelay - 1);
    EXPECT_EQ(firstCameraFrame, 0);
}

// A fencer stays in the room unless it leads and is not entering the
// screen: then it may leave by the edge it advances through. (The entering
// one, held at the edge, then runs 3 pixels in toward the view.)
TEST(MatchFrame, ContainmentLetsOnlyTheLeaderPassItsEdge) {
    struct Case {
        const char* object;
        double leader, state, x, after;
    } const cases[] = {
        {"YellowPlayer", 1, 0, kRoomWidth + 10, kRoomWidth + 10}, {"YellowPlayer", 0, 0, kRoomWidth + 10, kRoomWidth},
        {"YellowPlayer", 2, 0, -5, 0},                             {"YellowPlayer", 1, 23, kRoomWidth + 10, kRoomWidth - 3},
        {"OrangePlayer", 2, 0, -10, -10},                          {"OrangePlayer", 1, 0, -10, 0},
        {"OrangePlayer", 2, 0, kRoomWidth + 3, kRoomWidth},
    };
    for (const Case& c : cases) {
        double x = 0;
        int32_t object = std::string(c.object) == "YellowPlayer" ? obj::YellowPlayer : obj::OrangePlayer;
        RunGame(Playground(1, {Fencer(c.object, c.x, 150, "{\"state\": " + std::to_string(c.state) + "}")}),
                [&] { Enrol(c.leader); }, [&](const sim::SimStep&) { x = FencerVar(object, kslVar_x); });
        EXPECT_EQ(x, c.after) << c.object << " leader " << c.leader << " state " << c.state << " at " << c.x;
    }
}

// The time limit runs down once per frame; at 0 the match goes to sudden
// death ("sudden death" on the console) and the rest of that frame is
// skipped; the next room is the stage's sudden-death room.
TEST(MatchFrame, ACountDownReachingZeroEndsTheFrameAfterSuddenDeath) {
    std::vector<double> timers, suddenDeath;
    std::vector<double> spawnTimers;  // counted down late in the frame
    double firstCameraFrame = -1;     // of the sudden-death room, after step 3
    int32_t roomAfter = -1;
    gametest::ConsoleLines console;
    gametest::Run run = RunGame(Playground(4, {}, "{\"time_limit\": 3}"), {}, [&](const sim::SimStep& s) {
        timers.push_back(MatchVar(kslVar_countDownTimer));
        suddenDeath.push_back(MatchVar(kslVar_sudden_death));
        spawnTimers.push_back(MatchVar(kslVar_spawnTimer));
        if (s.step == 3) roomAfter = CurrentRoomIndex, firstCameraFrame = MatchVar(kslVar_firstFrameOfRoom);
    });
    EXPECT_EQ(timers, (std::vector<double>{2, 1, 0, -1})) << "it runs on below 0 in the sudden-death room";
    EXPECT_EQ(suddenDeath, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(spawnTimers, (std::vector<double>{99, 98, 98, 100}))
        << "frame 3 ended at sudden death; the new room's start set the timer again";
    EXPECT_EQ(firstCameraFrame, 0) << "frame 4 ran to its camera";
    EXPECT_EQ(console.Count("sudden death"), 1);
    EXPECT_EQ(roomAfter, rm::rCastleSuddenDeath);
}

// In a stage's end room the count-down stands still.
TEST(MatchFrame, TheCountDownStandsStillInAVictoryLap) {
    std::vector<double> timers;
    RunGame(Playground(3, {}, "{\"time_limit\": 2}"), [] { SetGlobal(kslVar_roomCode, 4); },
            [&](const sim::SimStep&) { timers.push_back(MatchVar(kslVar_countDownTimer)); });
    EXPECT_EQ(timers, (std::vector<double>{2, 2, 2}));
}

// The count-down-to-start flow pins the timer (the frame's own count-down
// then takes one) and lets nobody lead, however long it runs.
TEST(MatchFrame, TheCountDownFlowPinsTimerAndLeader) {
    int checked = 0;
    RunGame(Playground(50, {}, "{\"flow\": 4890734, \"time_limit\": 10}"), [] { Enrol(1); },
            [&](const sim::SimStep&) {
                EXPECT_EQ(MatchVar(kslVar_countDownTimer), 35999);
                EXPECT_EQ(MatchVar(kslVar_leadingPlayerIndex), 0);
                ++checked;
            });
    EXPECT_EQ(checked, 50);
}

// Two pushable fencers inside each other drift apart: at equal x yellow
// goes left. Not when too far apart or when one cannot be pushed.
TEST(MatchFrame, FencersStandingTogetherArePushedApart) {
    struct Case {
        double yellowX, orangeX, orangeY, orangeState, yellowSpeed;
    } const cases[] = {
        {200, 200, 150, 29, -0.2}, {205, 200, 150, 78, 0.2}, {200, 207, 150, 29, 0},
        {200, 200, 186, 29, 0},    {200, 200, 150, 52, 0},
    };
    for (const Case& c : cases) {
        double yellow = 1, orange = 1;
        RunGame(Playground(1, {Fencer("YellowPlayer", c.yellowX, 150, "{\"state\": 29}"),
                               Fencer("OrangePlayer", c.orangeX, c.orangeY,
                                      "{\"state\": " + std::to_string(c.orangeState) + "}")}),
                [] { Enrol(); },
                [&](const sim::SimStep&) {
                    yellow = FencerVar(obj::YellowPlayer, kslVar_hspd);
                    orange = FencerVar(obj::OrangePlayer, kslVar_hspd);
                });
        EXPECT_NEAR(yellow, c.yellowSpeed, 1e-12) << c.yellowX << " " << c.orangeX << " " << c.orangeY;
        EXPECT_NEAR(orange, -c.yellowSpeed, 1e-12);
    }
}

// Priority: the lower place in the priority list wins; ties go to the
// faster fencer; otherwise the previous choice stands.
TEST(MatchFrame, PriorityGoesToTheListedStateThenTheFasterFencer) {
    struct Case {
        double yellowState, orangeState, yellowSpeed, orangeSpeed;
        const char* expect;  // "yellow", "orange" or "kept"
    } const cases[] = {
        {48, 29, 0, 0, "yellow"}, {29, 49, 0, 0, "orange"}, {29, 29, 1, 0.5, "yellow"},
        {29, 29, 0, -2, "orange"}, {29, 29, 1, 1, "kept"},  {0, 0, 3, 0, "kept"},
    };
    for (const Case& c : cases) {
        double chosen = 0, yellowId = 0, orangeId = 0;
        auto vars = [](double state, double speed) {
            return "{\"state\": " + std::to_string(state) + ", \"hspd\": " + std::to_string(speed) + "}";
        };
        RunGame(Playground(1, {Fencer("YellowPlayer", 100, 150, vars(c.yellowState, c.yellowSpeed)),
                               Fencer("OrangePlayer", 300, 150, vars(c.orangeState, c.orangeSpeed))}),
                [&] {
                    Enrol();
                    yellowId = gametest::First(obj::YellowPlayer)->id;
                    orangeId = gametest::First(obj::OrangePlayer)->id;
                    // The previous choice: one the frame must change, or keep.
                    double previous = std::string(c.expect) == "yellow" ? orangeId : yellowId;
                    if (std::string(c.expect) == "kept") previous = orangeId;
                    Set(gametest::First(obj::Match), kslVar_priorityInstance, previous);
                },
                [&](const sim::SimStep&) { chosen = MatchVar(kslVar_priorityInstance); });
        std::string expect = c.expect;
        double want = expect == "yellow" ? yellowId : orangeId;
        EXPECT_EQ(chosen, want) << c.yellowState << " " << c.orangeState << " " << c.yellowSpeed << " " << c.orangeSpeed;
    }
}

// While a player is dead the duel is skipped, but turning still runs:
// yellow turns toward an orange fencer the match no longer counts.
TEST(MatchFrame, WithOnePlayerDeadTurningStillRuns) {
    double facing = 0, flag = -1;
    gametest::Run run = RunGame(
        Playground(1, {Fencer("YellowPlayer", 100, 150, "{\"turnAroundFlag\": 1}"), Fencer("OrangePlayer", 50, 150)}),
        [] {
            Enrol();
            Set(gametest::First(obj::Match), kslVar_orangeInstance, kNoone);
        },
        [&](const sim::SimStep&) {
            facing = FencerVar(obj::YellowPlayer, kslVar_facingXScale);
            flag = FencerVar(obj::YellowPlayer, kslVar_turnAroundFlag);
        });
    EXPECT_EQ(gametest::Count(run.log, "check_HeldWeapon_to_HeldWeapon"), 0);
    EXPECT_EQ(facing, -1);
    EXPECT_EQ(flag, 0);
}

// In sudden death the first to collapse loses; yellow is tested first, so
// both collapsing at once makes orange win; a lone survivor wins.
TEST(MatchFrame, SuddenDeathDeclaresTheWinner) {
    struct Case {
        double yellowState, orangeState;
        bool orangeThere;
        const char* winner;
    } const cases[] = {
        {66, 66, true, "orangePlayer wins match!"}, {0, 20, true, "yellowPlayer wins match!"},
        {26, 0, true, "orangePlayer wins match!"},  {0, 0, false, "yellowPlayer wins match!"},
        {0, 0, true, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fencers = {
            Fencer("YellowPlayer", 100, 150, "{\"state\": " + std::to_string(c.yellowState) + "}")};
        if (c.orangeThere) {
            fencers.push_back(Fencer("OrangePlayer", 300, 150, "{\"state\": " + std::to_string(c.orangeState) + "}"));
        }
        gametest::ConsoleLines console;
        gametest::Run run = RunGame(Playground(1, fencers), [] {
            Enrol();
            Set(gametest::First(obj::Match), kslVar_sudden_death, 1);
        });
        std::string won;
        for (const std::string& line : gametest::ConsoleLines::Lines()) {
            if (line.find(" wins match!") != std::string::npos) won = line;
        }
        EXPECT_EQ(won, c.winner) << c.yellowState << " " << c.orangeState;
    }
}

}  // namespace
