// Slides, the slide down a wall and the splits: the slide's friction and
// its turn into a crawl, the slide's start and the get-up, the wall slide's
// speed and its ways off, and the splits between walls 30 and 40 apart.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kSlideCancel = 59, kSlideIntro = 61, kSplits = 90;

// Down held and no direction: the body's 0.03 on top of the state's 0.03
// a frame; the crawl comes in the first frame that starts below 0.55.
// Forward held, only the state's friction; against the motion, a crawl at
// once.
TEST(Slide, FrictionAndTheCrawl) {
    InDuel([](Duel& d) {
        Set(d.yellow, kslVar_hspd, 1);
        Frames f(d.yellow, st::slide);
        f.Step(Holding({kD}));
        EXPECT_NEAR(f.Var(kslVar_hspd), 0.94, 1e-9);
        int n = 1;
        while (f.Var(kslVar_nextState) == -1 && n < 20) {
            f.Step(Holding({kD}));
            ++n;
        }
        EXPECT_EQ(n, 9) << "1 - 8 x 0.06 = 0.52 starts the 9th frame";
        EXPECT_EQ(f.Var(kslVar_nextState), st::crawl);
    });
    struct Case {
        double hspd;
        Buttons held;
        double after, request;
    } const cases[] = {
        {2.5, Holding({kD, kR}), 2.47, -1},
        {2.5, Holding({kD, kL}), 2.47, st::crawl},
        {-2.5, Holding({kD, kR}), -2.47, st::crawl},
        {0.56, Holding({kD, kR}), 0.53, -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_hspd, c.hspd);
            Frames f(d.yellow, st::slide);
            f.Step(c.held);
            EXPECT_NEAR(f.Var(kslVar_hspd), c.after, 1e-9) << c.hspd;
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.hspd;
        });
    }
}

// Letting go of down stands up by the hand; jump and attack out of the
// slide; an empty hand takes a sword it slides over, an armed one slides
// over it.
TEST(Slide, RequestsByButton) {
    struct Case {
        double type;
        Buttons held;
        double request;
        int pickups;
    } const cases[] = {
        {2, Holding({kR}), st::fencing, 0},      {1, Holding({kR}), st::unarmedStance, 0},
        {2, Holding({kD, kJ, kA}), st::crouchJumpUp, 0}, {2, Holding({kD, kA}), st::sweepKick, 0},
        {1, Holding({kD}), -1, 1},               {2, Holding({kD}), -1, 0},
    };
    for (const Case& c : cases) {
        InDuel(
            [&](Duel& d) {
                Arm(d.yellow, c.type);
                Set(d.yellow, kslVar_hspd, 2);
                Frames f(d.yellow, st::slide);
                f.Behave(c.held);
                EXPECT_EQ(f.Var(kslVar_nextState), c.request) << "type " << c.type;
                EXPECT_EQ(LyingSwords(), 1 - c.pickups) << "type " << c.type;
            },
            "", "", {LyingSword(140)});
    }
}

// The start runs its animation into the slide (7th frame); down let go
// stands up, also in that 7th frame; attack sweeps; in the air it falls.
TEST(SlideIntro, RequestsByButton) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, kSlideIntro);
        EXPECT_EQ(f.BehaveUntilRequest(20, Holding({kD})), 7) << "five images at 0.6";
        EXPECT_EQ(f.Var(kslVar_nextState), st::slide);
        EXPECT_EQ(f.Sprite(), spr::sManSlideIntro);
    });
    InDuel([](Duel& d) {
        Frames f(d.yellow, kSlideIntro);
        for (int n = 1; n < 7; ++n) f.Behave(Holding({kD}));
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_nextState), kSlideCancel);
    });
    struct Case {
        bool onGround;
        Buttons held;
        double request;
    } const cases[] = {
        {true, Holding({}), kSlideCancel},
        {true, Holding({kD, kA}), st::sweepKick},
        {false, Holding({kD}), st::fallingHeadFirst},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, kSlideIntro);
            Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request);
        });
    }
}

// The get-up moves forward at 3 a frame and runs at the end of its
// animation (14th frame, at half speed); forward pressed during it plays it
// once more, unless down is held at its end.
TEST(SlideCancel, PlaysOnceOrTwice) {
    struct Case {
        Buttons first, rest;
        int endsIn;
    } const cases[] = {
        {Holding({}), Holding({}), 14},
        {Holding({kR}), Holding({kR}), 28},
        {Holding({kD}), Holding({}), 28},
        {Holding({kR}), Holding({kD}), 14},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, kSlideCancel);
            f.Behave(c.first);
            EXPECT_EQ(f.Var(kslVar_hspd), 3);
            const int n = 1 + f.BehaveUntilRequest(40, c.rest);
            EXPECT_EQ(n, c.endsIn);
            EXPECT_EQ(f.Var(kslVar_nextState), st::run);
            EXPECT_EQ(f.Var(kslVar_hspd), 1.5);
        });
    }
}

// While it plays the later request wins: jump, back held, attack (a punch
// with an empty hand, else the lunge at this distance). A sword passed over
// is taken before the attack.
TEST(SlideCancel, TheLaterRequestWins) {
    struct Case {
        double type;
        bool swordThere;
        Buttons held;
        double request;
    } const cases[] = {
        {2, true, Holding({kJ}), st::jumpUp},
        {2, true, Holding({kJ, kL}), st::run},
        {2, true, Holding({kJ, kL, kA}), st::lunging},
        {1, false, Holding({kA}), st::punching},
        {1, true, Holding({kA}), st::lunging},
    };
    for (const Case& c : cases) {
        InDuel(
            [&](Duel& d) {
                Arm(d.yellow, c.type);
                Frames f(d.yellow, kSlideCancel);
                f.Behave(c.held);
                EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.request;
                if (c.swordThere) EXPECT_EQ(LyingSwords(), c.type == 1 ? 0 : 1) << "taken by an empty hand";
            },
            "", "", c.swordThere ? std::vector<std::string>{LyingSword(140)} : std::vector<std::string>{});
    }
}

// Yellow at (150, 100) in the air facing left, beside a wall on its left
// or with nothing there.
std::vector<std::string> WallBeside(bool wall) {
    if (!wall) return {};
    return {Piece("Block", 60, 40, 87, 80)};
}

// Slides at most 2 a frame while forward holds it to the wall; jump flips
// off it; forward let go or the wall's end drops away at 1 a frame; landed,
// it runs.
TEST(SlideDownWall, HeldToTheWallUntilLetGo) {
    struct Case {
        bool wall, onGround;
        Buttons held;
        double request, hspd;
    } const cases[] = {
        {true, false, Holding({kL}), -1, 0},
        {true, false, Holding({kL, kJ}), kBackflip, 0},
        {true, false, Holding({kJ}), st::dropDown, 1},
        {false, false, Holding({kL}), st::dropDown, 1},
        {true, true, Holding({kL}), st::run, 0},
    };
    for (const Case& c : cases) {
        InDuel(
            [&](Duel& d) {
                Set(d.yellow, kslVar_y, 100);
                Set(d.yellow, kslVar_facingXScale, -1);
                Set(d.yellow, kslVar_vspd, 1.99);
                Frames f(d.yellow, kSlideDownWall);
                Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
                f.Behave(c.held);
                EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.request;
                EXPECT_EQ(f.Var(kslVar_hspd), c.hspd) << c.request;
                EXPECT_EQ(f.Var(kslVar_vspd), c.onGround ? 1.99 : 2) << "at most 2";
                EXPECT_EQ(f.Sprite(), spr::sManSlideDownWall);
                EXPECT_EQ(NewestDustX(d), 150);
            },
            "", "", WallBeside(c.wall));
    }
    InDuel(
        [&](Duel& d) {
            Set(d.yellow, kslVar_y, 100);
            Set(d.yellow, kslVar_facingXScale, -1);
            Frames f(d.yellow, kSlideDownWall);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave(Holding({kL}));
            EXPECT_NEAR(f.Var(kslVar_vspd), 0.02475, 1e-12) << "a slow slide";
        },
        "", "", WallBeside(true));
}

// Between walls 30 apart the fencer is centred and held while jump is;
// 40 apart it drops from where the frame began. Its x is first rounded,
// a half to the even neighbour.
TEST(Splits, WedgedBetweenWalls) {
    struct Case {
        double left, right, x;
        Buttons held;
        double request, after;
    } const cases[] = {
        {135, 165, 140.25, Holding({kJ}), -1, 150},
        {135, 165, 140.25, Holding({}), st::dropDown, 150},
        {130, 170, 140.25, Holding({kJ}), st::dropDown, 140.25},
        {134, 167, 150.5, Holding({kJ}), -1, 150},
        {134, 167, 149.5, Holding({kJ}), -1, 150},
    };
    for (const Case& c : cases) {
        InDuel(
            [&](Duel& d) {
                Set(d.yellow, kslVar_x, c.x);
                Set(d.yellow, kslVar_y, 100);
                Set(d.yellow, kslVar_hspd, 0.5);
                Set(d.yellow, kslVar_vspd, 1);
                Frames f(d.yellow, kSplits);
                Set(d.yellow, kslVar_onGround, 0);
                f.Behave(c.held);
                const bool wedged = c.after != c.x;
                EXPECT_EQ(f.Var(kslVar_x), c.after) << c.left << ".." << c.right << " from " << c.x;
                EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.left << ".." << c.right << " from " << c.x;
                EXPECT_EQ(f.Var(kslVar_vspd), wedged ? 0 : 1);
                if (wedged) EXPECT_EQ(f.Sprite(), spr::sManSplits);
            },
            "", "", {Piece("Block", 60, 40, c.left - 60, 80), Piece("Block", c.right, 40, 240 - c.right, 80)});
    }
}

}  // namespace
