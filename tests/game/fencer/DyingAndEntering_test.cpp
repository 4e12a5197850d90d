// The deaths, the catch on the blade, evaporating and the run into the
// view: where each ends, who turns, what a dissolving body throws, and
// where an entering fencer stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fencer/Camera.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kCatching = 4, kCaught = 5;

double Drops() { return Builtin("instance_number", obj::o_blood).Real(); }

TEST(DyingAndEntering, EachEndsInItsFrame) {
    const struct {
        double state;
        bool onGround;
        int endsIn;
        double request;
    } cases[] = {
        {kCatching, true, 24, st::fencing},    // 8 images at 0.3
        {kCatching, false, 24, st::fencing},
        {kCaught, false, 24, st::fallingDead},
        {st::duckingCollapse, true, 12, st::evaporate},  // 8 images at 0.6
        {st::duckingCollapse, false, 1, st::fallingDead},
        {st::fallingDead, true, 1, st::evaporate},       // wherever its animation stands
        {st::fallingDead, false, 0, -1},
    };
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.orange, kslVar_frame, 0);
            Set(d.orange, kslVar_hspd, 2);
            Frames f(d.orange, c.state);
            Set(d.orange, kslVar_onGround, c.onGround ? 1 : 0);
            EXPECT_EQ(f.BehaveUntilRequest(40), c.endsIn) << c.state;
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.state;
            if (c.state == st::duckingCollapse) EXPECT_EQ(f.Var(kslVar_hspd), 0);
        });
    }
}

// The caught fencer turns in the frame its animation ends (the fall it
// asks for follows in the next); the catcher never turns.
TEST(DyingAndEntering, OnlyTheCaughtTurnsAndOnlyOnce) {
    for (double state : {kCaught, kCatching}) {
        InDuel([&](Duel& d) {
            Set(d.orange, kslVar_frame, 0);
            Set(d.orange, kslVar_facingXScale, -1);
            Frames f(d.orange, state);
            std::vector<double> facing;
            for (int n = 0; n < 24; ++n) {
                f.Behave();
                facing.push_back(f.Var(kslVar_facingXScale));
            }
            const double turned = state == kCaught ? 1 : -1;
            for (int n = 0; n < 24; ++n) EXPECT_EQ(facing[n], n < 23 ? -1 : turned) << state << ", frame " << n + 1;
        });
    }
}

// Three drops a frame in the body's colour until the last frame, which
// throws none and destroys the fencer; the match's frame meets no fencer
// after it.
TEST(DyingAndEntering, EvaporatingThrowsThreeDropsAFrameThenDestroys) {
    InDuel([](Duel& d) {
        Set(d.orange, kslVar_frame, 0);
        SetOf(Real(d.orange, kslVar_flesh), kslVar_image_blend, 255);
        const double orange = Id(d.orange);
        Frames f(d.orange, st::evaporate);
        for (int n = 1; n <= 22; ++n) {  // 10 images at 0.4 end in the 23rd frame
            const double before = Drops();
            f.Behave();
            ASSERT_EQ(Drops() - before, 3) << "frame " << n;
        }
        for (CInstance* drop = First(obj::o_blood); drop; drop = nullptr) {
            EXPECT_EQ(Real(drop, kslVar_image_blend), 255);
            EXPECT_LE(Real(drop, kslVar_vspeed), 0);
        }
        const double before = Drops();
        f.Behave();
        EXPECT_EQ(Drops(), before);
        EXPECT_FALSE(Builtin("instance_exists", orange).True());
    });
}

// An armed orange entering, placed by the view's centre; the view is 320
// wide, so its margins lie 148 pixels either side of the centre.
struct Entrance {
    double fromCentre = 50;
    bool down = false;
    double floorEnds = 1000;  // the floor ends this far right of the centre
    double respawnY = -1;     // a RespawnPoint beside the fencer (none: -1)
};

struct Entered {
    double request, facing, hspd, y;
};

// One frame of the entrance.
Entered Enter(const Entrance& e) {
    Entered out{};
    InDuel([&](Duel& d) {
        const double centre = cameraCenterX(d.orange, d.orange);
        const double x = centre + e.fromCentre;
        SetOf(Id(First(obj::Block)), kslVar_image_xscale, std::min(centre + e.floorEnds, 400.0) / 64);
        if (e.respawnY >= 0) Builtin("instance_create", x, e.respawnY, obj::RespawnPoint);
        Set(d.orange, kslVar_x, x);
        Set(d.orange, kslVar_y, 150);
        Set(d.orange, kslVar_hspd, 0);
        Frames f(d.orange, st::enteringScreen);
        f.Behave(e.down ? Holding({kD}) : Buttons{});
        out = {f.Var(kslVar_nextState), f.Var(kslVar_facingXScale), f.Var(kslVar_hspd), f.Var(kslVar_y)};
    });
    return out;
}

TEST(DyingAndEntering, TheEntranceEndsInsideTheViewOverGround) {
    const struct {
        const char* what;
        Entrance e;
        double request, facing, hspd;
    } cases[] = {
        {"inside, over ground", {}, st::fencing, -1, 0},
        {"with down held", {.down = true}, st::crawl, -1, 0},
        {"at the right margin", {.fromCentre = 148}, st::fencing, -1, 0},
        {"beyond it", {.fromCentre = 148.5}, -1, -1, -10},
        {"at the left margin", {.fromCentre = -148}, st::fencing, 1, 0},
        {"beyond it", {.fromCentre = -149}, -1, 1, 10},
        // The body is 4 wide: the probe 24 ahead stands past a floor that
        // ends 22 ahead, and on one that ends 27 ahead.
        {"the floor ends under the last probe", {.fromCentre = -100, .floorEnds = -78}, -1, 1, 10},
        {"the floor ends past it", {.fromCentre = -100, .floorEnds = -73}, st::fencing, 1, 0},
        {"at the centre over a gap", {.fromCentre = 0, .floorEnds = -10}, -1, 0, 0},
    };
    for (const auto& c : cases) {
        const Entered out = Enter(c.e);
        EXPECT_EQ(out.request, c.request) << c.what;
        EXPECT_EQ(out.facing, c.facing) << c.what;
        EXPECT_EQ(out.hspd, c.hspd) << c.what;
    }
}

TEST(DyingAndEntering, TheEntranceKeepsToTheSpawnHeight) {
    EXPECT_EQ(Enter({.respawnY = 140}).y, 140);
    EXPECT_EQ(Enter({.respawnY = 160}).y, 150);  // never pulled down
    EXPECT_EQ(Enter({}).y, 150);                 // a room without a point leaves the height alone
}

}  // namespace
