// The dive kick, its rebound and its landing skid.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kRollingLanding = 61, kStoppedInTheAir = 62;

// Landing with down held rolls, else skids; stopped in the air the kick
// ends against the wall; flying on it asks for nothing. Armed, the throw
// comes first; an empty hand cannot throw.
TEST(DiveKickState, Requests) {
    struct Case {
        const char* what;
        bool onGround;
        double hspd, type;
        Buttons held;
        double request;
    } const cases[] = {
        {"landing with down", true, 3, 2, Holding({kD}), kRollingLanding},
        {"landing", true, 3, 2, {}, st::DiveKickSkid},
        {"stopped in the air", false, 0, 2, {}, kStoppedInTheAir},
        {"flying", false, 3, 2, {}, -1},
        {"the throw", true, 3, 2, Holding({kU, kA}), st::throwingWeaponMidAir},
        {"no throw empty-handed", false, 3, 1, Holding({kU, kA}), -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, c.type);
            Set(d.yellow, kslVar_hspd, c.hspd);
            Frames f(d.yellow, st::diveKick);
            Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.what;
        });
    }
}

// The kick counts its frames from 1, and entering it starts them again.
TEST(DiveKickState, CountsItsFrames) {
    InDuel([](Duel& d) {
        Set(d.yellow, kslVar_hspd, 3);
        Frames f(d.yellow, st::jumpUp);
        Set(d.yellow, kslVar_onGround, 0);
        Set(d.yellow, kslVar_buttonHeldCounter, 7);
        Set(d.yellow, kslVar_nextState, st::diveKick);
        f.Step();
        EXPECT_EQ(f.Var(kslVar_buttonHeldCounter), 1);
        f.Step();
        EXPECT_EQ(f.Var(kslVar_buttonHeldCounter), 2);
    });
}

// The rebound runs on as soon as it touches the ground; in the air it
// drops once its six images at 0.6 have played (the ninth frame).
TEST(DiveKickOver, RunsOnTheGroundAtOnce) {
    for (bool onGround : {true, false}) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, st::diveKickOver);
            Set(d.yellow, kslVar_onGround, onGround ? 1 : 0);
            EXPECT_EQ(f.BehaveUntilRequest(20), onGround ? 1 : 9) << onGround;
            EXPECT_EQ(f.Var(kslVar_nextState), onGround ? st::run : st::dropDown);
        });
    }
}

// The skid by what is pressed in its last frame (the skid's end wins over
// all but a stomp) and in one before it.
TEST(DiveKickSkidState, TheEndWinsOverAllButAStomp) {
    struct Case {
        const char* what;
        double frame;  // 4.9: the animation ends in this frame
        Buttons held;
        double opponentX, type, request;
    } const cases[] = {
        {"end, down", 4.9, Holding({kD}), 250, 2, st::run},
        {"end, jump", 4.9, Holding({kJ}), 250, 2, st::run},
        {"end, attack", 4.9, Holding({kA}), 250, 2, st::run},
        {"end, stomp", 4.9, Holding({kA}), 165, 2, kStomp},
        {"down", 0, Holding({kD, kJ}), 250, 2, kRollingLanding},
        {"jump", 0, Holding({kJ, kA}), 250, 2, st::jumpUp},
        {"attack", 0, Holding({kA}), 250, 2, st::lunging},
        {"attack empty-handed", 0, Holding({kA}), 250, 1, st::punching},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, c.type);
            Set(d.orange, kslVar_x, c.opponentX);
            Set(d.orange, kslVar_state, 47);
            Set(d.yellow, kslVar_frame, c.frame);
            Frames f(d.yellow, st::DiveKickSkid);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.what;
        });
    }
}

// A skid that slides off an edge without down or jump grabs a ledge or
// falls.
TEST(DiveKickSkidState, SlidingOffAnEdgeFalls) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::DiveKickSkid);
        Set(d.yellow, kslVar_onGround, 0);
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_nextState), st::fallingHeadFirst);
    });
}

}  // namespace
