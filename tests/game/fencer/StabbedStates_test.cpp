// A fencer with a blade in it: the count of frames off the blade, the
// blood that follows the blade's motion, the opponent that goes down too
// or is gone, and the collapse that plays out into evaporating.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "match/GeneralUtilities.h"

namespace {

using namespace gametest;
using namespace ksl;

double BloodDrops() { return Builtin("instance_number", obj::o_blood).Real(); }

// Orange stabbed in `state` on the ground by yellow's blade, which is in
// its body; `stateCounter` frames into the state.
struct Victim {
    Duel& d;
    Frames f;
    double sword;
    Victim(Duel& duel, double state, double counter = 0)
        : d(duel), f(duel.orange, state), sword(Real(duel.yellow, kslVar_weapon)) {
        Set(d.orange, kslVar_stateCounter, counter);
        Set(d.orange, kslVar_stabCounter, 0);
        Blade(true);
        MoveBlade(0);
    }
    void Blade(bool in) { Set(d.orange, kslVar_swordCollision, in ? 1 : 0); }
    // The blade moved by dx since the last frame (and since orange's last push).
    void MoveBlade(double dx) {
        const double x = RealOf(sword, kslVar_x);
        SetOf(sword, kslVar_previousX, x);
        Set(d.orange, kslVar_swordX, x);
        SetOf(sword, kslVar_x, x + dx);
    }
    // One frame of the body, counting the frame as the machine does; the
    // drops it made.
    double Frame() {
        Set(d.orange, kslVar_nextState, -1);
        const double before = BloodDrops();
        f.Behave();
        return BloodDrops() - before;
    }
    double Next() const { return Real(d.orange, kslVar_nextState); }
};

TEST(StabbedStates, TheSeventhFrameOffTheBladeCollapses) {
    const struct {
        double state, collapse;
    } cases[] = {{st::stabbedDucking, st::duckingCollapse},
                 {st::stabbedMidAir, st::fallingDead},
                 {st::stabbedStanding, st::standingCollapse}};
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Victim v(d, c.state);
            const bool air = c.state == st::stabbedMidAir;
            Set(d.orange, kslVar_onGround, air ? 0 : 1);
            v.Blade(false);
            for (int n = 1; n <= 6; ++n) {
                if (air) Set(d.orange, kslVar_frame, 0);  // the fall's own end stays away
                v.Frame();
                ASSERT_EQ(v.Next(), -1) << c.state << ", frame " << n;
            }
            // One frame with the blade back starts the count again.
            v.Blade(true);
            v.Frame();
            v.Blade(false);
            for (int n = 1; n <= 6; ++n) {
                if (air) Set(d.orange, kslVar_frame, 0);
                v.Frame();
                ASSERT_EQ(v.Next(), -1) << c.state << ", frame " << n << " after the wiggle";
            }
            if (air) Set(d.orange, kslVar_frame, 0);
            v.Frame();
            EXPECT_EQ(v.Next(), c.collapse) << c.state;
        });
    }
}

TEST(StabbedStates, OffTheGroundOrOntoIt) {
    const struct {
        double state;
        bool onGround;
        double request;
    } cases[] = {{st::stabbedDucking, false, st::fallingDead},
                 {st::stabbedStanding, false, st::fallingDead},
                 {st::standingCollapse, false, st::fallingDead},
                 {st::stabbedMidAir, true, st::stabbedStanding}};
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Victim v(d, c.state, 3);
            Set(d.orange, kslVar_stabCounter, 5);
            Set(d.orange, kslVar_onGround, c.onGround ? 1 : 0);
            v.Frame();
            EXPECT_EQ(v.Next(), c.request) << c.state;
        });
    }
}

// The ducking victim bleeds once per whole pixel the blade moved, never in
// the state's first eleven frames, and not at all after a jump of the blade.
TEST(StabbedStates, TheDuckingVictimBleedsAsTheBladeMoves) {
    const struct {
        double counter, moved, drops;
    } cases[] = {{11, 3.7, 3}, {11, -2, 2}, {10, 3.7, 0}, {11, 5.5, 0}, {11, 0.9, 0}};
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Victim v(d, st::stabbedDucking, c.counter);
            v.MoveBlade(c.moved);
            EXPECT_EQ(v.Frame(), c.drops) << "moved " << c.moved << " at " << c.counter;
        });
    }
}

// The standing victim draws 0 to |moved| x 5 + 3 attempts.
TEST(StabbedStates, TheStandingVictimBleedsUpToItsBound) {
    for (double moved : {0.0, 1.0}) {
        InDuel([&](Duel& d) {
            Victim v(d, st::stabbedStanding, 11);
            double least = 100, most = 0;
            for (int n = 0; n < 60; ++n) {
                Set(d.orange, kslVar_stateCounter, 11);
                v.MoveBlade(moved);
                const double drops = v.Frame();
                least = std::min(least, drops);
                most = std::max(most, drops);
                killEvery(d.orange, d.orange, obj::o_blood);
            }
            EXPECT_EQ(least, 0) << moved;
            EXPECT_EQ(most, moved == 0 ? 3 : 8) << moved;
        });
    }
}

TEST(StabbedStates, TheStandingVictimFollowsTheAttackersStance) {
    InDuel([](Duel& d) {
        Victim v(d, st::stabbedStanding);
        const struct {
            double stance, sprite;
        } frames[] = {{st::loStance, spr::sManHitLo}, {st::hiStance, spr::sManHitHi}, {st::medStance, spr::sManHitMed}};
        for (const auto& frame : frames) {
            Set(d.yellow, kslVar_stance, frame.stance);
            v.Frame();  // takes the stance
            v.Frame();  // shows it
            EXPECT_EQ(v.f.Sprite(), frame.sprite) << frame.stance;
        }
    });
}

// Hit at the same moment, or left alone, the standing victim goes down at
// once without bleeding; after 600 frames it goes down anyway.
TEST(StabbedStates, TheStandingVictimGoesDownWithoutItsOpponent) {
    const struct {
        const char* what;
        double yellowState, yellowNext, counter;
        bool yellowGone;
    } cases[] = {
        {"a double hit", st::stabbedStanding, -1, 20, false},
        {"a double hit still to come", st::fencing, st::standingCollapse, 20, false},
        {"no opponent", st::fencing, -1, 20, true},
        {"the longest stand", st::fencing, -1, 601, false},
    };
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Victim v(d, st::stabbedStanding, c.counter);
            Set(d.yellow, kslVar_state, c.yellowState);
            Set(d.yellow, kslVar_nextState, c.yellowNext);
            v.MoveBlade(1);
            if (c.yellowGone) kill(d.yellow, d.yellow, Id(d.yellow));
            EXPECT_EQ(v.Frame(), 0) << c.what;
            EXPECT_EQ(v.Next(), st::standingCollapse) << c.what;
        });
    }
}

// Alone on the floor, the ducking victim's clock stands still; it is not
// pushed, does not bleed, and still collapses through the count.
TEST(StabbedStates, TheDuckingVictimWithoutAnOpponent) {
    InDuel([](Duel& d) {
        Victim v(d, st::stabbedDucking, 20);
        kill(d.yellow, d.yellow, Id(d.yellow));
        Set(d.orange, kslVar_hspd, 0);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(v.Frame(), 0);
        EXPECT_EQ(Real(d.orange, kslVar_stateCounter), 20);
        EXPECT_EQ(Real(d.orange, kslVar_hspd), 0);
        v.Blade(false);
        for (int n = 0; n < 7; ++n) v.Frame();
        EXPECT_EQ(v.Next(), st::duckingCollapse);
    });
}

// Each collapse plays once at 0.6 and then asks to evaporate every frame;
// the stabbed fall in the air ends in the dead fall.
TEST(StabbedStates, CollapsesPlayOut) {
    const struct {
        double state, sprite;
        int endsIn;
        double request;
    } cases[] = {{st::standingCollapse, spr::sManCollapse, 17, st::evaporate},
                 {st::standingCollapse, spr::sManCollapse2, 32, st::evaporate},
                 {st::standingCollapse, spr::sManCollapse3, 17, st::evaporate},
                 {st::stabbedMidAir, spr::sManMidAirCollapse, 6, st::fallingDead}};
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Victim v(d, c.state);
            Set(d.orange, kslVar_collapseAnimation, c.sprite);
            Set(d.orange, kslVar_frame, 0);
            Set(d.orange, kslVar_hspd, 1.5);
            Set(d.orange, kslVar_onGround, c.state == st::stabbedMidAir ? 0 : 1);
            EXPECT_EQ(v.f.BehaveUntilRequest(100), c.endsIn) << c.sprite;
            EXPECT_EQ(v.Next(), c.request);
            EXPECT_EQ(v.f.Sprite(), c.sprite);
            if (c.state == st::standingCollapse) EXPECT_EQ(Real(d.orange, kslVar_hspd), 0);
        });
    }
}

}  // namespace
