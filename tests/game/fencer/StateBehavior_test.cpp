// The state machine over every state value: entering it, its behaviour and
// its friction run without error, and its frames are counted; and each
// state with a body, entered, gives one of the requests or the end that
// its family's tests go through in detail.
#include <gtest/gtest.h>

#include <vector>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StateBehavior.h"
#include "fencer/StateChange.h"
#include "fencer/StateFriction.h"
#include "game/fencer/Duel.h"
#include "game/fencer/Frames.h"
#include "support/DialogCapture.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using namespace gametest;
using namespace ksl;

// Nothing in the state machine acts on a fencer in these.
bool Inert(double state) {
    for (double s : {6, 12, 21, 34, 42, 46, 56, 57, 60, 71, 74, 75}) {
        if (state == s) return true;
    }
    return state < 1 || (state >= 80 && state < 90) || state >= 93;
}

// Every value in turn, entered from state 52 by a fencer in the air, with
// a ledge and the statistics in the room: one frame of the machine each.
TEST(StateMachine, EveryValueRunsWithoutError) {
    std::vector<double> values{-0.5, 29.9};
    for (int v = 0; v <= 95; ++v) values.push_back(v);
    RuntimeErrorCapture errors;
    ShownDialogs().clear();
    for (double value : values) {
        InDuel(
            [&](Duel& d) {
                CInstance* y = d.yellow;
                Set(y, kslVar_state, 52);
                Set(y, kslVar_nextState, value);
                Set(y, kslVar_onGround, 0);
                Set(y, kslVar_hspd, 1.25);
                Set(y, kslVar_vspd, -0.75);
                Set(y, kslVar_lastCrouched, 1);
                errors.Clear();
                processNextState(y, y);
                stateBehavior(y, y, Real(y, kslVar_state));
                stateFriction(y, y, Real(y, kslVar_state));
                EXPECT_FALSE(errors.Raised()) << value << ": " << errors.Take();
                EXPECT_EQ(Real(y, kslVar_stateCounter), 1) << value;
                stateBehavior(y, y, Real(y, kslVar_state));
                EXPECT_EQ(Real(y, kslVar_stateCounter), 2) << value;
                if (Inert(value)) {
                    EXPECT_EQ(Real(y, kslVar_hspd), 1.25) << value;
                    EXPECT_EQ(Real(y, kslVar_vspd), -0.75) << value;
                    EXPECT_EQ(d.Sounds(), 0) << value;
                }
            },
            "", "", {Put("Ledge", 170, 100), Put("MatchStats", 0, 0)});
    }
    EXPECT_TRUE(ShownDialogs().empty());
}

// Each state with a body, entered from state 25 (which has none) by
// yellow standing armed on the duel's floor or in the air, with the
// buttons of its row held, steps (no physics: the fencer stays on the
// ground or in the air) until it requests a state: the request its row
// gives, within `most` steps. Evaporating ends with the fencer gone.
TEST(StateMachine, EachBodyGivesItsRequest) {
    constexpr bool kAir = true, kGround = false;
    constexpr double kGone = -2;
    struct Row {
        double state;
        bool air;
        Buttons held;
        double request;
        int most;
        std::vector<std::string> level;
        bool unarmed = false;
    };
    // A wall to yellow's right, touching its front; a ledge above.
    const std::string wall = Piece("Block", 154, 60, 20, 90);
    const std::vector<Row> rows = {
        {1, kAir, {}, st::dropDown, 30, {}},
        {2, kGround, {}, st::DiveKickSkid, 30, {}},
        {3, kAir, {}, 28, 10, {}},
        {4, kGround, {}, st::fencing, 30, {}},
        {5, kGround, {}, st::fallingDead, 30, {}},
        {st::craneStance, kGround, {}, st::unarmedStance, 1, {}, true},
        {st::craneStanceKicking, kGround, {}, st::unarmedStance, 30, {}, true},
        {st::crawl, kGround, Holding({kD, kJ}), st::crouchJumpUp, 1, {}},
        {st::crouchDropDown, kGround, {}, st::crawl, 1, {}},
        {st::crouchJumpUp, kAir, {}, st::crouchDropDown, 30, {}},
        {st::disarmed, kGround, {}, st::unarmedStance, 30, {}},
        {st::diveKick, kGround, {}, st::DiveKickSkid, 1, {}},
        {st::diveKickOver, kGround, {}, st::run, 1, {}},
        {st::DiveKickSkid, kGround, Holding({kJ}), st::jumpUp, 1, {}},
        {st::dizzy, kGround, {}, st::unarmedStance, 1, {}},
        {st::dropDown, kGround, {}, st::DiveKickSkid, 1, {}},
        {st::dropDownWeaponCocked, kGround, {}, st::runWeaponCocked, 1, {}},
        {st::duckingCollapse, kGround, {}, st::evaporate, 30, {}},
        {22, kAir, {}, st::crouchDropDown, 30, {}},
        {st::evaporate, kGround, {}, kGone, 60, {}},
        {st::fallingDead, kGround, {}, st::evaporate, 1, {}},
        {st::fallingHeadFirst, kGround, {}, st::gettingUp, 1, {}},
        {28, kGround, {}, 47, 1, {}},
        {st::fencing, kGround, Holding({kJ}), st::jumpUp, 1, {}},
        {30, kGround, {}, st::fencing, 1, {}},
        {31, kGround, {}, st::fencing, 1, {}},
        {32, kGround, Holding({kU, kA}), st::throwingWeapon, 1, {}},
        {st::gettingUp, kGround, {}, st::crawl, 30, {}},
        {35, kGround, {}, 3, 1, {}},
        {st::hangingOnEdge, kAir, Holding({kJ}), 22, 1, {}},
        {37, kGround, {}, st::evaporate, 1, {}},
        {st::hitInFace, kGround, {}, st::unarmedStance, 30, {}},
        {39, kAir, {}, st::fallingDead, 1, {}},
        {40, kGround, {}, 47, 30, {}},
        {st::hitUpwards, kAir, {}, 28, 30, {}},
        {st::jumpUp, kAir, Holding({kJ}), st::dropDown, 30, {}},
        {st::jumpUpWeaponCocked, kAir, Holding({kU}), st::dropDownWeaponCocked, 30, {}},
        {45, kGround, {}, st::unarmedStance, 30, {}},
        {47, kGround, Holding({kU}), 2, 30, {}},
        {st::lunging, kGround, {}, st::fencing, 30, {}},
        {st::punching, kGround, {}, st::fencing, 30, {}},
        {st::pushoff, kAir, {}, st::fallingHeadFirst, 30, {}},
        {51, kGround, {}, st::run, 30, {}},
        {st::run, kGround, {}, st::fencing, 1, {}},
        {st::runUpWall, kGround, Holding({kR, kJ}), 1, 1, {wall}},
        {st::runWeaponCocked, kGround, {}, st::run, 1, {}},
        {st::secondPunching, kGround, {}, st::unarmedStance, 30, {}},
        {st::slide, kGround, {}, st::fencing, 1, {}},
        {59, kGround, {}, st::run, 30, {}},
        {61, kGround, Holding({kD}), st::slide, 30, {}},
        {62, kGround, {}, st::run, 1, {}},
        {st::stabbedDucking, kAir, {}, st::fallingDead, 1, {}},
        {st::stabbedMidAir, kGround, {}, st::stabbedStanding, 1, {}},
        {st::stabbedStanding, kGround, {}, st::standingCollapse, 7, {}},
        {st::standingCollapse, kGround, {}, st::evaporate, 60, {}},
        {67, kGround, {}, st::fencing, 30, {}},
        {68, kGround, {}, st::evaporate, 60, {}},
        {69, kGround, {}, st::crawl, 60, {}},
        {st::sweepKick, kGround, {}, st::crawl, 30, {}},
        {st::throwingWeapon, kGround, {}, st::run, 30, {}},
        {st::throwingWeaponMidAir, kGround, {}, st::gettingUp, 1, {}},
        {st::trippingBackward, kGround, {}, 47, 30, {}},
        {st::trippingForward, kGround, {}, st::gettingUp, 30, {}},
        {st::unarmedStance, kAir, {}, st::fallingHeadFirst, 1, {}, true},
        {79, kAir, {}, st::dropDown, 30, {}},
        {90, kAir, {}, st::dropDown, 1, {}},
        {91, kGround, {}, 92, 30, {}},
        {92, kGround, Holding({kA}), 91, 1, {}},
    };
    for (const Row& row : rows) {
        InDuel(
            [&](Duel& d) {
                if (row.unarmed) Arm(d.yellow, 1);
                Frames f(d.yellow, 25);
                Set(d.yellow, kslVar_onGround, row.air ? 0 : 1);
                Set(d.yellow, kslVar_nextState, row.state);
                int steps = 0;
                double seen = -1;
                while (steps < row.most && seen == -1) {
                    f.Step(row.held);
                    ++steps;
                    if (steps == 1) EXPECT_EQ(f.Var(kslVar_state), row.state) << "entered " << row.state;
                    seen = d.yellow->destroyed ? kGone : f.Var(kslVar_nextState);
                }
                EXPECT_EQ(seen, row.request) << "state " << row.state << " after " << steps << " steps";
            },
            "", "", row.level);
    }
}

// The body of the state cut toward zero runs: a runner in the air falls
// head first (52.9 is run); 6.9 has no body.
TEST(StateMachine, TheBodyOfTheValueCutTowardZeroRuns) {
    InDuel([](Duel& d) {
        CInstance* y = d.yellow;
        Set(y, kslVar_onGround, 0);
        stateBehavior(y, y, 52.9);
        EXPECT_EQ(Real(y, kslVar_nextState), st::fallingHeadFirst);
        Set(y, kslVar_nextState, -1);
        stateBehavior(y, y, 6.9);
        EXPECT_EQ(Real(y, kslVar_nextState), -1);
        EXPECT_EQ(Real(y, kslVar_stateCounter), 2);
    });
}

// In the running game a fencer's state counts one per match frame, and a
// value without a body, entry or friction keeps its speeds frame after
// frame: only the physics moves it.
TEST(StateMachine, FramesAreCountedInTheFencersStep) {
    std::vector<double> counter, hspd;
    gametest::Run run = RunGame(Playground(6, {Put("YellowPlayer", 150, 60, "\"state\": 6, \"hspd\": 0.5")}), {},
                      [&](const sim::SimStep&) {
                          CInstance* y = First(obj::YellowPlayer);
                          counter.push_back(Real(y, kslVar_stateCounter));
                          hspd.push_back(Real(y, kslVar_hspd));
                      });
    EXPECT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(counter.size(), 6u);
    for (size_t i = 1; i < counter.size(); ++i) EXPECT_EQ(counter[i], counter[i - 1] + 1) << i;
    for (double h : hspd) EXPECT_EQ(h, 0.5);
}

}  // namespace
