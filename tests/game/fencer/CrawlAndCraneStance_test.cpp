// The crawl and the crane pose: standing up, turning and slowing, the crouch
// jump, the sweep and the pick-up; the crane kick's end.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"

namespace {

using namespace gametest;
using namespace ksl;

// Releasing down stands up by the hand, whatever else was pressed; held,
// jump jumps out of the crouch, attack sweeps.
TEST(Crawl, RequestsByButton) {
    struct Case {
        double type;
        Buttons held;
        double request;
    } const cases[] = {
        {2, Holding({kJ, kA, kL}), st::fencing},
        {1, Holding({kJ, kA, kL}), st::unarmedStance},
        {2, Holding({kD, kJ, kA}), st::crouchJumpUp},
        {2, Holding({kD, kA}), st::sweepKick},
        {2, Holding({kD}), -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, c.type);
            Frames f(d.yellow, st::crawl);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << "type " << c.type;
        });
    }
}

// Crawling right, a press of left turns the crawler at once; with no
// direction held it slows by 0.1 and turns toward the opponent (to its
// right). Nearly still, the frames are counted.
TEST(Crawl, TurningAndSlowing) {
    struct Case {
        Buttons held;
        double facing, hspd, stillFrames;
    } const cases[] = {
        {Holding({kD, kL}), -1, 0.5 - 0.1 - 0.25, 1},
        {Holding({kD}), 1, 0.4, 0},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_hspd, 0.5);
            Set(d.yellow, kslVar_facingXScale, -1);
            Frames f(d.yellow, st::crawl);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_facingXScale), c.facing);
            EXPECT_NEAR(f.Var(kslVar_hspd), c.hspd, 1e-9);
            EXPECT_EQ(f.Var(kslVar_buttonHeldCounter), c.stillFrames);
        });
    }
}

// An empty-handed crawler over a lying sword takes it in a frame without
// jump or attack; off an edge it reads no button.
TEST(Crawl, PickUpAndTheEdge) {
    struct Case {
        double type;
        bool onGround;
        Buttons held;
        bool takes;
        double request;
    } const cases[] = {
        {1, true, Holding({kD}), true, -1},
        {1, true, Holding({kD, kJ}), false, st::crouchJumpUp},
        {2, true, Holding({kD}), false, -1},
        {1, false, Holding({kJ}), false, st::fallingHeadFirst},
    };
    for (const Case& c : cases) {
        InDuel(
            [&](Duel& d) {
                Arm(d.yellow, c.type);
                Frames f(d.yellow, st::crawl);
                Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
                f.Behave(c.held);
                EXPECT_EQ(LyingSwords(), c.takes ? 0 : 1) << "type " << c.type;
                EXPECT_EQ(RealOf(f.Var(kslVar_weapon), kslVar_type), c.takes ? 2 : c.type);
                EXPECT_EQ(f.Var(kslVar_nextState), c.request);
            },
            "", "", {LyingSword(140)});
    }
}

// The crane pose: first match wins, releasing up beats the kick; the kick
// ends on the ground in the unarmed stance and in the air falling.
TEST(Crane, StanceAndKick) {
    struct Case {
        bool onGround;
        Buttons held;
        double request;
    } const cases[] = {
        {true, Holding({kA}), st::unarmedStance},
        {true, Holding({kU, kA, kJ}), st::craneStanceKicking},
        {true, Holding({kU, kJ}), st::jumpUp},
        {false, Holding({kU}), st::fallingHeadFirst},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, 1);
            Frames f(d.yellow, st::craneStance);
            Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request);
        });
    }
    for (bool onGround : {true, false}) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, 1);
            Frames f(d.yellow, st::craneStanceKicking);
            Set(d.yellow, kslVar_onGround, onGround ? 1 : 0);
            EXPECT_EQ(f.BehaveUntilRequest(20), 8) << "eight images at 1";
            EXPECT_EQ(f.Var(kslVar_nextState), onGround ? st::unarmedStance : st::fallingHeadFirst);
        });
    }
}

}  // namespace
