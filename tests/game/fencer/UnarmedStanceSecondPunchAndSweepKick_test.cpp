// The unarmed stance's footwork and attacks, the second punch and the sweep
// kick: how each ends, in the air and on the ground, and the sweep that
// knocks a hanging opponent off its ledge.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

// Yellow unarmed in the stance, orange unarmed at x 250.
struct Stance {
    Frames f;
    explicit Stance(Duel& d) : f((Arm(d.yellow, 1), Arm(d.orange, 1), d.yellow), st::unarmedStance) {
        Set(d.yellow, kslVar_runButtonHeldCounter, 0);
    }
};

// Right held from a count of 0 runs in the eighth frame; a count carried
// into the stance from the state before goes on; one frame free starts it
// again.
TEST(UnarmedStance, HoldingADirectionRuns) {
    const struct {
        const char* what;
        double carried;
        int free;  // the frame with no direction held (0: none)
        int runsIn;
    } cases[] = {{"from 0", 0, 0, 8}, {"carried in", 5, 0, 3}, {"one frame free", 0, 6, 14}};
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Stance s(d);
            Set(d.yellow, kslVar_state, st::punching);
            Set(d.yellow, kslVar_nextState, st::unarmedStance);
            Set(d.yellow, kslVar_runButtonHeldCounter, c.carried);
            int frame = 1;
            for (; frame <= 30; ++frame) {
                const Buttons held = frame == c.free ? Buttons{} : Holding({kR});
                frame == 1 ? s.f.Step(held) : s.f.Behave(held);
                if (s.f.Var(kslVar_nextState) == st::run) break;
            }
            EXPECT_EQ(frame, c.runsIn) << c.what;
            EXPECT_EQ(s.f.Var(kslVar_turnAroundFlag), 1) << c.what;
        });
    }
}

TEST(UnarmedStance, ButtonsInOneFrame) {
    const struct {
        const char* what;
        Buttons held;
        double counter;  // held frames before this one
        bool opponentLyingClose;
        double request;
    } cases[] = {
        {"down and jump", Holding({kD, kJ}), 0, false, st::crawl},
        {"jump", Holding({kJ}), 0, false, st::jumpUp},
        {"attack", Holding({kA}), 0, false, st::punching},
        {"attack by a lying opponent", Holding({kA}), 0, true, kStomp},
        {"left and attack", Holding({kL, kA}), 0, false, st::punching},
        {"left and attack, the count passed", Holding({kL, kA, kJ}), 7, false, st::run},
        {"nothing", Buttons{}, 7, false, -1},
    };
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Stance s(d);
            if (c.opponentLyingClose) {
                Set(d.orange, kslVar_state, kLying);
                Set(d.orange, kslVar_x, 165);
            }
            Set(d.yellow, kslVar_runButtonHeldCounter, c.counter);
            s.f.Behave(c.held);
            EXPECT_EQ(s.f.Var(kslVar_nextState), c.request) << c.what;
        });
    }
}

// Standing still or stepping, each with its sprite; in the air a ledge or
// the fall, nothing else.
TEST(UnarmedStance, SpriteAndTheAir) {
    InDuel([](Duel& d) {
        Stance s(d);
        s.f.Behave();
        EXPECT_EQ(s.f.Sprite(), spr::sManNoWeaponStand);
        Set(d.yellow, kslVar_hspd, 1);
        s.f.Behave();
        EXPECT_EQ(s.f.Sprite(), spr::sManNoWeaponForward);
        Set(d.yellow, kslVar_onGround, 0);
        Set(d.yellow, kslVar_frame, 2);
        s.f.Behave(Holding({kA, kD}));
        EXPECT_EQ(s.f.Var(kslVar_nextState), st::fallingHeadFirst);
        EXPECT_EQ(s.f.Var(kslVar_frame), 2);
    });
}

// Each plays to its end on the ground; leaving the ground it stops
// animating and falls (or takes a ledge).
TEST(UnarmedAttacks, EndOrFall) {
    const struct {
        double state, sprite;
        int endsIn;
        double request;
    } cases[] = {{st::secondPunching, spr::sManNoWeaponAttackPunchFollowup, 13, st::unarmedStance},
                 {st::sweepKick, spr::sManSweepTheLeg, 13, st::crawl}};
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, 1);
            Frames f(d.yellow, c.state);
            EXPECT_EQ(f.BehaveUntilRequest(30), c.endsIn) << c.state;
            EXPECT_EQ(f.Var(kslVar_nextState), c.request);
            EXPECT_EQ(f.Sprite(), c.sprite);

            Set(d.yellow, kslVar_nextState, -1);
            Set(d.yellow, kslVar_frame, 3);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave();
            EXPECT_EQ(f.Var(kslVar_nextState), st::fallingHeadFirst) << c.state;
            EXPECT_EQ(f.Var(kslVar_frame), 3) << c.state;
        });
    }
}

// In its eighth frame (image 5) the sweep drops an opponent hanging lower
// within 18 x 32 pixels of the kicker's feet off its ledge.
TEST(SweepKick, KnocksAHangingOpponentOffItsLedge) {
    const struct {
        const char* what;
        double dx, dy, state;
        bool dropped;
    } cases[] = {
        {"hanging just below", 17, 31, st::hangingOnEdge, true},
        {"hanging below behind", -10, 5, st::hangingOnEdge, true},
        {"level", 10, 0, st::hangingOnEdge, false},
        {"above", 10, -5, st::hangingOnEdge, false},
        {"18 away", 18, 10, st::hangingOnEdge, false},
        {"32 below", 10, 32, st::hangingOnEdge, false},
        {"not hanging", 10, 10, st::fencing, false},
    };
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, 1);
            Frames f(d.yellow, st::sweepKick);
            Set(d.orange, kslVar_state, c.state);
            Set(d.orange, kslVar_nextState, -1);
            Set(d.orange, kslVar_x, 150 + c.dx);
            Set(d.orange, kslVar_y, 150 + c.dy);
            int droppedIn = 0;
            for (int frame = 1; frame <= 12 && !droppedIn; ++frame) {
                f.Behave();
                if (Real(d.orange, kslVar_nextState) == st::dropDown) droppedIn = frame;
            }
            EXPECT_EQ(droppedIn, c.dropped ? 8 : 0) << c.what;
        });
    }
}

}  // namespace
