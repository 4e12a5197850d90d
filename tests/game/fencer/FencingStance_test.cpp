// The fencing stance frame by frame: the sword's height, cocking it,
// crouching, the way into the run, the backing-away pose, the cut speed of
// a fencer with a blade in its body, attacks and the air.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/FencingStance.h"
#include "game/fencer/Frames.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

// Holding up from the middle or low height: one step up in the frame of
// the press, the cocked run asked for in the tenth with its ring; with
// throws forbidden only the step.
TEST(FencingStance, HoldingUpRaisesThenCocks) {
    struct Case {
        double from, raised;
        bool throws;
        int cocksIn;  // 0: never
    } const cases[] = {
        {st::medStance, st::hiStance, true, 10},
        {st::loStance, st::medStance, true, 10},
        {st::medStance, st::hiStance, false, 0},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            if (!c.throws) Forbid(kslVar_throws);
            Set(d.yellow, kslVar_stance, c.from);
            Frames f(d.yellow, st::fencing);
            f.Behave(Holding({kU}));
            EXPECT_EQ(f.Var(kslVar_stance), c.raised) << c.from;
            EXPECT_EQ(f.Var(kslVar_nextState), -1);
            int cocked = f.BehaveUntilRequest(20, Holding({kU}));
            EXPECT_EQ(cocked == 0 ? 0 : cocked + 1, c.cocksIn) << c.from << (c.throws ? "" : ", throws forbidden");
            if (c.cocksIn) EXPECT_EQ(f.Var(kslVar_nextState), st::runWeaponCocked);
            EXPECT_EQ(d.Heard(snd::sfxSwordCockRing), c.cocksIn ? 1 : 0);
            EXPECT_EQ(f.Var(kslVar_stance), c.raised) << "held, the height moves no more";
        });
    }
}

// Up pressed at the top height asks for state 32, or with throws forbidden
// keeps the stance; either way the frame has no footwork.
TEST(FencingStance, UpAtTheTopDrawsTheSwordBack) {
    for (bool throws : {true, false}) {
        InDuel([&](Duel& d) {
            if (!throws) Forbid(kslVar_throws);
            Set(d.yellow, kslVar_stance, st::hiStance);
            Frames f(d.yellow, st::fencing);
            f.Behave(Holding({kU, kR}));
            EXPECT_EQ(f.Var(kslVar_nextState), throws ? kSwordDrawnBack : -1);
            EXPECT_EQ(f.Var(kslVar_stance), st::hiStance);
            EXPECT_EQ(f.Var(kslVar_hspd), 0) << "no step in the frame of the press";
        });
    }
}

// Down pressed at the low height crawls at once, without footwork; at the
// middle height it lowers the sword and the step of the same frame runs.
TEST(FencingStance, DownLowersOrCrawls) {
    struct Case {
        double from, stance, request, hspd;
    } const cases[] = {
        {st::loStance, st::loStance, st::crawl, 0},
        {st::medStance, st::loStance, -1, 1.4},  // three quarters of a step of 2, less 0.1
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_stance, c.from);
            Frames f(d.yellow, st::fencing);
            f.Behave(Holding({kD, kR}));
            EXPECT_EQ(f.Var(kslVar_stance), c.stance) << c.from;
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.from;
            EXPECT_NEAR(f.Var(kslVar_hspd), c.hspd, 1e-9) << c.from;
        });
    }
}

// A direction held from rest asks for the run in its eleventh frame, with
// the start-of-run sound; a frame with neither held, or a change of the
// sword's height, starts the count again.
TEST(FencingStance, AHeldDirectionRunsInItsEleventhFrame) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::fencing);
        EXPECT_EQ(f.BehaveUntilRequest(20, Holding({kR})), 11);
        EXPECT_EQ(f.Var(kslVar_nextState), st::run);
        EXPECT_EQ(d.Heard(snd::sfxStartRun1), 1);
        EXPECT_NEAR(NewestSoundDepth(), 300, 1e-3) << "at 0.7";
    }, "", "", {}, {.audio = true});
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::fencing);
        for (int i = 0; i < 10; ++i) f.Behave(Holding({kL}));
        f.Behave();
        EXPECT_EQ(f.BehaveUntilRequest(20, Holding({kL})), 11) << "released for a frame";
    });
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::fencing);
        for (int i = 0; i < 10; ++i) f.Behave(Holding({kR}));
        f.Behave(Holding({kR, kD}));  // the height steps down, the counter starts again: 1
        EXPECT_EQ(f.Var(kslVar_stance), st::loStance);
        EXPECT_EQ(f.BehaveUntilRequest(20, Holding({kR})), 10) << "after the change of height";
    });
}

// The pose by speed, facing right with the opponent 100 pixels away (or
// 50): standing, walking with the image set by the speed, or backing away.
// A speed too small for its sign to reach ±1 backs away either way.
TEST(FencingStance, PoseBySpeed) {
    struct Case {
        double hspd, opponentX, sprite, frame;  // frame -1: animated, not checked
    } const cases[] = {
        {0, 250, spr::sManSwordStandMed, -1},
        {1.5, 250, spr::sManSwordForwardMed, 3},  // 1.5 / 3 of 6 images
        {-1, 250, spr::sManPushedBackMid, -1},
        {-1, 200, spr::sManSwordForwardMed, 2},  // near the opponent nobody backs away
        {0.000005, 250, spr::sManPushedBackMid, -1},
        {-0.000005, 250, spr::sManPushedBackMid, -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.orange, kslVar_x, c.opponentX);
            Set(d.yellow, kslVar_hspd, c.hspd);
            Frames f(d.yellow, st::fencing);
            Set(d.yellow, kslVar_onGround, 0);  // the pose, then the fall: no footwork after it
            f.Behave();
            EXPECT_EQ(f.Sprite(), c.sprite) << c.hspd << " with the opponent at " << c.opponentX;
            if (c.frame >= 0) EXPECT_NEAR(f.Var(kslVar_frame), c.frame, 1e-9) << c.hspd;
        });
    }
}

// In the air the stance only poses and falls (no ledge here): no button
// is read.
TEST(FencingStance, InTheAirNoButtonIsRead) {
    InDuel([](Duel& d) {
        Set(d.yellow, kslVar_hspd, 1);
        Frames f(d.yellow, st::fencing);
        Set(d.yellow, kslVar_onGround, 0);
        f.Behave(Holding({kU, kR, kJ, kA}));
        EXPECT_EQ(f.Var(kslVar_nextState), st::fallingHeadFirst);
        EXPECT_EQ(f.Var(kslVar_stance), st::medStance);
        EXPECT_EQ(f.Var(kslVar_hspd), 1);
        EXPECT_EQ(d.Sounds(), 0);
    });
}

// A blade in the body cuts the speed to 1 before the footwork's friction.
TEST(FencingStance, ABladeInTheBodyCutsTheSpeed) {
    for (bool blade : {true, false}) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_hspd, 2.5);
            Set(d.yellow, kslVar_swordCollision, blade ? 1 : 0);
            Frames f(d.yellow, st::fencing);
            f.Behave();
            EXPECT_NEAR(f.Var(kslVar_hspd), blade ? 0.9 : 2.4, 1e-9) << blade;
        });
    }
}

// Jump and attack pressed together end in the attack: the thrust at this
// distance, the sword butt close by, the stomp over a lying opponent.
TEST(FencingStance, AnAttackReplacesTheJump) {
    struct Case {
        double opponentX, opponentState, request;
    } const cases[] = {
        {250, st::fencing, st::lunging},
        {160, st::fencing, st::punching},
        {160, 47, 69},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.orange, kslVar_x, c.opponentX);
            Set(d.orange, kslVar_state, c.opponentState);
            Frames f(d.yellow, st::fencing);
            f.Behave(Holding({kJ, kA}));
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.opponentX << ", " << c.opponentState;
        });
    }
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::fencing);
        f.Behave(Holding({kJ}));
        EXPECT_EQ(f.Var(kslVar_nextState), st::jumpUp);
    });
}

// The stance's body with another standing sprite at the middle height: the
// sabre stance's.
TEST(FencingStance, TheMiddleStandingSpriteIsGiven) {
    for (double stance : {st::medStance, st::hiStance}) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_stance, stance);
            Frames f(d.yellow, st::fencing);
            fencingStance(d.yellow, d.yellow, spr::sManSabreStandMed);
            EXPECT_EQ(f.Sprite(), stance == st::medStance ? spr::sManSabreStandMed : spr::sManSwordStandHi);
        });
    }
}

}  // namespace
