// The unarmed scenarios in tests/fixtures/sim: the sweep and the stomp, the
// dive kick and the punches, each run as the file stands (its own
// expectations hold) and watched step by step for what the expectations
// cannot say (the statistics events, the challenge moves); variants of a
// file change one thing in it, or make a request a test makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Duel.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

double RealVar(int32_t object, const CompiledNameCell& var) { return RealOf(object, var); }

// The steps in which the statistics event was counted, once each.
struct EventSteps {
    double event;
    double last = 0;
    std::vector<int> steps;
    void Start() { last = Counted(event); }
    void After(int step) {
        const double now = Counted(event);
        if (now != last) steps.push_back(now == last + 1 ? step : -step);
        last = now;
    }
};

// Challenge moves scored in the run, as "player move".
std::vector<std::string> Moves(const std::vector<std::string>& log) {
    std::vector<std::string> moves;
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i].rfind("challengeMode_move_completed ", 0) != 0 || log[i + 1].rfind("challengeMode_move_completed move ", 0) != 0) {
            continue;
        }
        moves.push_back(log[i].substr(29) + " " + log[i + 1].substr(34));
    }
    return moves;
}

TEST(UnarmedScenarios, TheSweepAndTheStomp) {
    EventSteps sweep{9}, stomp{10};
    const gametest::Run run = RunGame(
        Fixture("unarmed-sweep-and-stomp.json"),
        [&] {
            sweep.Start();
            stomp.Start();
        },
        [&](const sim::SimStep& s) {
            sweep.After(s.step);
            stomp.After(s.step);
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(sweep.steps, std::vector<int>{11});
    EXPECT_EQ(stomp.steps, std::vector<int>{32});
    EXPECT_EQ(Moves(run.log), (std::vector<std::string>{"1 4", "1 1"}));
}

TEST(UnarmedScenarios, TheDiveKick) {
    const std::string file = Fixture("unarmed-dive-kick.json");
    EventSteps kick{16};
    gametest::Run run = RunGame(
        file, [&] { kick.Start(); }, [&](const sim::SimStep& s) { kick.After(s.step); });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(kick.steps, std::vector<int>{14});
    EXPECT_EQ(Moves(run.log), std::vector<std::string>{"1 2"});

    // Orange already lying: the dive kick passes over it and lands nothing.
    // A ground pound that the test asks for in the dive kick's place, right
    // above it, stomps it flat and still rebounds.
    const std::string lying = Unexpected(Replaced(file, "\"x\": 170, \"y\": 150, \"weaponType\": 1, \"variables\": {\"nextState\": 78}",
                                                  "\"x\": 170, \"y\": 150, \"weaponType\": 1, \"variables\": {\"nextState\": 47}"));
    for (bool pound : {false, true}) {
        double yellowAsked = -1, orangeAsked = -1, hitFlag = 0;
        int askedIn = -1;
        kick.steps.clear();
        run = RunGame(
            lying, [&] { kick.Start(); },
            [&](const sim::SimStep& s) {
                kick.After(s.step);
                if (pound && s.step == 10) {
                    CInstance* yellow = First(obj::YellowPlayer);
                    Set(yellow, kslVar_x, 170);
                    Set(yellow, kslVar_y, 120);
                    Set(yellow, kslVar_nextState, kGroundPound);
                }
                const double asked = RealVar(obj::OrangePlayer, kslVar_nextState);
                if (askedIn < 0 && asked != -1) {
                    askedIn = s.step;
                    orangeAsked = asked;
                    yellowAsked = RealVar(obj::YellowPlayer, kslVar_nextState);
                    hitFlag = RealVar(obj::OrangePlayer, kslVar_hitFlag);
                }
                if (s.step == 50) EXPECT_EQ(RealVar(obj::OrangePlayer, kslVar_state), pound ? kStomped : kLying);
            });
        ASSERT_EQ(run.code, 0) << run.error;
        EXPECT_TRUE(kick.steps.empty()) << pound;
        if (!pound) {
            EXPECT_EQ(askedIn, -1);
            continue;
        }
        EXPECT_EQ(orangeAsked, kStomped);
        EXPECT_EQ(hitFlag, 1);
        EXPECT_EQ(yellowAsked, st::diveKickOver);
    }
}

TEST(UnarmedScenarios, ThePunches) {
    const std::string file = Fixture("unarmed-punches.json");
    EventSteps punch{7};
    gametest::Run run = RunGame(
        file, [&] { punch.Start(); }, [&](const sim::SimStep& s) { punch.After(s.step); });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(punch.steps, std::vector<int>{6});
    EXPECT_EQ(Moves(run.log), std::vector<std::string>{"1 3"});

    // Orange already struck in the face when the fist lands: it trips over
    // backward, a knock-down.
    double asked = -1, hitFlag = -1;
    run = RunGame(Unexpected(file), {}, [&](const sim::SimStep& s) {
        if (s.step == 5) {
            CInstance* orange = First(obj::OrangePlayer);
            Set(orange, kslVar_state, st::hitInFace);
            Set(orange, kslVar_frame, 0);
        }
        if (s.step == 6) {
            asked = RealVar(obj::OrangePlayer, kslVar_nextState);
            hitFlag = RealVar(obj::OrangePlayer, kslVar_hitFlag);
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(asked, st::trippingBackward);
    EXPECT_EQ(hitFlag, 1);
}

}  // namespace
