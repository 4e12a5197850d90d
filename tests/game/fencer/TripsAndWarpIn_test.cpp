// Trips and the warp-in: each ends in its frame, on the ground or in the
// air, and a trip in the air asks for the fall before that.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kWarpIn = 79, kLyingOnTheBack = 47;

TEST(TripsAndWarpIn, EachEndsInItsFrame) {
    struct Case {
        double state;
        bool onGround;
        double releaseMode;
        int endsIn;
        double request;
    } const cases[] = {
        {kWarpIn, true, 4, 24, st::dropDown},
        {kWarpIn, false, 4, 24, st::dropDown},
        {st::trippingBackward, true, 4, 13, kLyingOnTheBack},
        {st::trippingBackward, false, 4, 13, kLyingOnTheBack},
        {st::trippingBackward, true, 5, 13, st::fallingHeadFirst},  // no ledge to catch
        {st::trippingForward, true, 4, 8, st::gettingUp},
        {st::trippingForward, false, 4, 8, st::gettingUp},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            SetGlobal(kslVar_RELEASE_MODE, c.releaseMode);
            Frames f(d.yellow, c.state);
            Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
            for (int n = 1; n < c.endsIn; ++n) {
                Set(d.yellow, kslVar_nextState, -1);
                f.Behave();
                const bool falls = !c.onGround && c.state != kWarpIn;
                ASSERT_EQ(f.Var(kslVar_nextState), falls ? st::fallingHeadFirst : -1) << c.state << ", frame " << n;
            }
            f.Behave();
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.state << (c.onGround ? " on the ground" : " in the air");
        });
    }
}

// The warp-in falls by its own gravity; a text in RELEASE_MODE is no 5.
TEST(TripsAndWarpIn, WarpGravityAndAModeThatIsNoNumber) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, kWarpIn);
        Set(d.yellow, kslVar_onGround, 0);
        Set(d.yellow, kslVar_vspd, -3);
        f.Step();
        EXPECT_NEAR(f.Var(kslVar_vspd), -3 + 0.33, 1e-9);
    });
    InDuel([](Duel& d) {
        SetGlobal(kslVar_RELEASE_MODE, Value("5"));
        Set(d.yellow, kslVar_frame, 9);
        Frames f(d.yellow, st::trippingBackward);
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_nextState), kLyingOnTheBack);
    });
}

}  // namespace
