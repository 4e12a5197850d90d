// Running up a wall, hanging from a ledge and pushing off: where the wall
// test and the dust look, the climb and its ends, the hanging poses and the
// ways off a ledge.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kEdgeJump = 22;

// Yellow at (150, 150) facing left, beside a wall on its left whose face is
// at x `face` and whose top is at y `top`.
std::vector<std::string> WallOnTheLeft(double face, double top, const std::vector<std::string>& more = {}) {
    std::vector<std::string> level = {Piece("Block", 60, top, face - 60, 150 - top)};
    level.insert(level.end(), more.begin(), more.end());
    return level;
}

void BabyMode() {
    SetOf(obj::System, kslVar_flow, 4);
    SetOf(obj::System, kslVar_babyMode, 1);
}

// The wall ahead is looked for 4 pixels ahead and 10 up: a wall that ends
// a pixel short of that point, or a pixel below it, is climbed past.
TEST(RunUpWall, TheWallTestAndTheDust) {
    struct Case {
        double face, top, request;
    } const cases[] = {
        {147, 60, -1},
        {145, 60, st::crouchDropDown},
        {147, 139, -1},
        {147, 141, st::crouchDropDown},
    };
    for (const Case& c : cases) {
        InDuel(
            [&](Duel& d) {
                Set(d.yellow, kslVar_facingXScale, -1);
                Frames f(d.yellow, st::runUpWall);
                f.Behave(Holding({kL}));
                EXPECT_EQ(f.Var(kslVar_nextState), c.request) << "face " << c.face << ", top " << c.top;
                EXPECT_EQ(f.Var(kslVar_vspd), c.request == -1 ? -2 : 0);
                EXPECT_EQ(NewestDustX(d), 149);
                EXPECT_EQ(f.Sprite(), spr::sManRunUpWall);
            },
            "", "", WallOnTheLeft(c.face, c.top));
    }
}

// On the wall: down slides (not for babies), jump flips back, forward let
// go drops away from the wall at half the climb, forward held climbs to the
// end of the animation and slides; a ledge in reach comes first.
TEST(RunUpWall, RequestsByButton) {
    struct Case {
        Buttons held;
        bool baby;
        double request, vspd, hspd;
    } const cases[] = {
        {Holding({kL, kD}), false, kSlideDownWall, -2, 0},
        {Holding({kL, kD}), true, -1, -2, 0},
        {Holding({kL, kJ}), false, kBackflip, -2, 0},
        {Holding({}), false, st::dropDown, -1, 2},
        {Holding({kD}), true, st::dropDown, -1, 2},
    };
    for (const Case& c : cases) {
        InDuel(
            [&](Duel& d) {
                if (c.baby) BabyMode();
                Set(d.yellow, kslVar_facingXScale, -1);
                Frames f(d.yellow, st::runUpWall);
                f.Behave(c.held);
                EXPECT_EQ(f.Var(kslVar_nextState), c.request) << (c.baby ? "baby " : "") << c.request;
                EXPECT_EQ(f.Var(kslVar_vspd), c.vspd);
                EXPECT_EQ(f.Var(kslVar_hspd), c.hspd);
            },
            "", "", WallOnTheLeft(147, 60));
    }
    InDuel(
        [&](Duel& d) {
            Set(d.yellow, kslVar_facingXScale, -1);
            Frames f(d.yellow, st::runUpWall);
            EXPECT_EQ(f.BehaveUntilRequest(20, Holding({kL})), 9) << "six images at 0.6";
            EXPECT_EQ(f.Var(kslVar_nextState), kSlideDownWall);
            EXPECT_EQ(f.Var(kslVar_vspd), -1);
        },
        "", "", WallOnTheLeft(147, 60));
    InDuel(
        [&](Duel& d) {
            Set(d.yellow, kslVar_facingXScale, -1);
            Frames f(d.yellow, st::runUpWall);
            f.Behave(Holding({kL, kD}));
            EXPECT_EQ(f.Var(kslVar_nextState), st::hangingOnEdge);
            EXPECT_EQ(f.Var(kslVar_vspd), 0) << "the body ended at the grab";
        },
        "", "", WallOnTheLeft(147, 60, {Put("Ledge", 147, 133)}));
}

// The entry pose plays out, then back and up choose the pose: back the one
// before the backflip, up the look up; with both held the backflip pose
// stays, and releasing back while up is held looks up.
TEST(HangingOnEdge, PosesByBackAndUp) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::hangingOnEdge);  // facing right: back is left
        setFleshSprite(d.yellow, d.yellow, spr::sManHangOnEdgeFromMisJump);
        f.Behave(Holding({kL, kU}));
        EXPECT_EQ(f.Sprite(), spr::sManHangOnEdgeFromMisJump) << "the entry pose plays out";
        for (int n = 2; n < 9; ++n) f.Behave(Holding({kL, kU}));
        EXPECT_EQ(f.Sprite(), spr::sManHangOnEdgeFromMisJump);
        f.Behave(Holding({kL, kU}));
        EXPECT_EQ(f.Sprite(), spr::sManHangOnEdgePreBackflip) << "its end, in the 9th frame";
        f.Behave(Holding({kU}));
        EXPECT_EQ(f.Sprite(), spr::sManHangOnEdgeLookUp);
        f.Behave(Holding({kU}));
        EXPECT_EQ(f.Sprite(), spr::sManHangOnEdgeLookUp);
        f.Behave(Holding({kL}));
        EXPECT_EQ(f.Sprite(), spr::sManHangOnEdgePreBackflip);
        EXPECT_EQ(f.Var(kslVar_nextState), -1) << "hanging has no time limit";
    });
}

// Jump with back leaps backward, without it up onto the ledge; down in the
// same frame slides down the wall instead, except for babies.
TEST(HangingOnEdge, WaysOff) {
    struct Case {
        Buttons held;
        bool baby;
        double request;
    } const cases[] = {
        {Holding({kJ, kL}), false, kBackflip},  {Holding({kJ}), false, kEdgeJump},
        {Holding({kJ, kD}), false, kSlideDownWall}, {Holding({kJ, kD}), true, kEdgeJump},
        {Holding({kD}), true, -1},             {Holding({kU, kR, kA}), false, -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            if (c.baby) BabyMode();
            Frames f(d.yellow, st::hangingOnEdge);
            setFleshSprite(d.yellow, d.yellow, spr::sManHangOnEdgeIdle);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << (c.baby ? "baby " : "") << c.request;
        });
    }
}

TEST(Pushoff, EndsFallingWithItsAnimation) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::pushoff);
        EXPECT_EQ(f.BehaveUntilRequest(20, Holding({kJ, kA})), 9) << "six images at 0.6";
        EXPECT_EQ(f.Var(kslVar_nextState), st::fallingHeadFirst);
        EXPECT_EQ(f.Sprite(), spr::sManPushoff);
    });
}

}  // namespace
