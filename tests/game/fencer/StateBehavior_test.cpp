// The state machine over every state value: entering it, its behaviour and
// its friction run without error, and its frames are counted.
#include <gtest/gtest.h>

#include <vector>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StateBehavior.h"
#include "fencer/StateChange.h"
#include "fencer/StateFriction.h"
#include "game/fencer/Duel.h"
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

// The body of the state cut toward zero runs: a runner in the air falls
// head first (52.9 is run); 51.9 has no body.
TEST(StateMachine, TheBodyOfTheValueCutTowardZeroRuns) {
    InDuel([](Duel& d) {
        CInstance* y = d.yellow;
        Set(y, kslVar_onGround, 0);
        stateBehavior(y, y, 52.9);
        EXPECT_EQ(Real(y, kslVar_nextState), st::fallingHeadFirst);
        Set(y, kslVar_nextState, -1);
        stateBehavior(y, y, 51.9);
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
