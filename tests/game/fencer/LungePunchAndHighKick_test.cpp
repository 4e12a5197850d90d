// The lunge, the punch and the high kick: how fast each plays, the sprite
// the stance chooses, and the state each ends in on the ground, in the air
// and with the buttons that break into it.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kHighKick = 45;

// Plays the state on the ground until it asks for another: the frames it
// took and what it asked for.
struct Ending {
    int frames;
    double request;
};
Ending PlayOut(Frames& f, int most = 200) {
    const int n = f.BehaveUntilRequest(most);
    return {n, f.Var(kslVar_nextState)};
}

TEST(LungePunchAndHighKick, EachPlaysToItsEnd) {
    struct Case {
        double state;
        double weaponType;  // 0: no weapon instance
        bool bladeInBody;
        Ending ending;
    } const cases[] = {
        // 16 images at 0.7 pass the last in the 22nd frame, at 0.175 in the 86th.
        {st::lunging, 2, false, {22, st::fencing}},
        {st::lunging, 2, true, {86, st::fencing}},
        {st::lunging, 1, false, {22, st::unarmedStance}},
        // 14 images at 1; the armed fencer's sword butt ends in its stance.
        {st::punching, 2, false, {14, st::fencing}},
        {st::punching, 3, false, {14, st::fencing}},
        {st::punching, 1, false, {14, st::unarmedStance}},
        {st::punching, 0, false, {14, st::unarmedStance}},
        {kHighKick, 2, false, {10, st::unarmedStance}},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            if (c.weaponType == 0) {
                Set(d.yellow, kslVar_weapon, kNoone);
            } else {
                Arm(d.yellow, c.weaponType);
            }
            Set(d.yellow, kslVar_swordCollision, c.bladeInBody ? 1 : 0);
            Set(d.yellow, kslVar_frame, 0);
            Frames f(d.yellow, c.state);
            const Ending e = PlayOut(f);
            EXPECT_EQ(e.frames, c.ending.frames) << c.state << " with weapon " << c.weaponType;
            EXPECT_EQ(e.request, c.ending.request) << c.state << " with weapon " << c.weaponType;
            // The end is asked for again until the state changes.
            Set(d.yellow, kslVar_nextState, -1);
            f.Behave();
            EXPECT_EQ(f.Var(kslVar_nextState), c.ending.request);
        });
    }
}

TEST(LungePunchAndHighKick, TheLungesSpriteFollowsTheStanceEachFrame) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::lunging);
        const struct {
            double stance, sprite;
        } frames[] = {{st::hiStance, spr::sManSwordAttackHi},
                      {st::loStance, spr::sManSwordAttackLo},
                      {4, spr::sManSwordAttackLo},  // no stance: the sprite stays
                      {st::medStance, spr::sManSwordAttackMed}};
        for (const auto& frame : frames) {
            Set(d.yellow, kslVar_stance, frame.stance);
            f.Behave();
            EXPECT_EQ(f.Sprite(), frame.sprite) << "stance " << frame.stance;
        }
    });
}

// In the air each attack asks for the fall (no ledge near); the lunge
// plays on, and its end replaces the fall; the punch and kick stop.
TEST(LungePunchAndHighKick, InTheAir) {
    for (double state : {st::lunging, st::punching, kHighKick}) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_frame, 0);
            Frames f(d.yellow, state);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave();
            EXPECT_EQ(f.Var(kslVar_nextState), st::fallingHeadFirst) << state;
            EXPECT_EQ(f.Var(kslVar_frame), state == st::lunging ? 0.7 : 0) << state;
            Set(d.yellow, kslVar_frame, 15);
            f.Behave();
            EXPECT_EQ(f.Var(kslVar_nextState), state == st::lunging ? st::fencing : st::fallingHeadFirst) << state;
        });
    }
}

TEST(LungePunchAndHighKick, ButtonsThatBreakIn) {
    struct Case {
        const char* what;
        double state, weaponType, frame;
        Buttons held;
        bool stompable;  // orange lies knocked down beside yellow
        double request;
    } const cases[] = {
        {"throw mid-lunge", st::lunging, 2, 3, Holding({kU, kA}), false, st::throwingWeapon},
        {"throw at the lunge's end", st::lunging, 2, 15, Holding({kU, kA}), false, st::throwingWeapon},
        {"stomp from a lunge", st::lunging, 2, 3, {}, true, 69},
        {"punch again too soon", st::punching, 1, 3, Holding({kA}), false, -1},
        {"punch again", st::punching, 1, 4, Holding({kA}), false, st::secondPunching},
        {"punch again over a stomp", st::punching, 1, 4, Holding({kA}), true, st::secondPunching},
        {"stomp after the punch", st::punching, 1, 4, {}, true, 69},
        {"no second sword butt", st::punching, 2, 4, Holding({kA}), true, -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, c.weaponType);
            if (c.stompable) {
                Set(d.orange, kslVar_x, Real(d.yellow, kslVar_x) + 10);
                Set(d.orange, kslVar_state, 47);
            }
            Set(d.yellow, kslVar_frame, c.frame);
            Frames f(d.yellow, c.state);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.what;
        });
    }
}

TEST(LungePunchAndHighKick, TheKickSlowsUntilItEnds) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, kHighKick);
        Set(d.yellow, kslVar_frame, 0);
        Set(d.yellow, kslVar_hspd, 2);
        f.Behave();
        EXPECT_NEAR(f.Var(kslVar_hspd), 1.9, 1e-9);
        EXPECT_EQ(f.Sprite(), spr::sManHiKick);
    });
}

}  // namespace
