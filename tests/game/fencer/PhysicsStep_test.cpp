// The physics step on the game's own objects in rPlayground: a fencer's
// step run by the match frame over the blocks, slopes and platforms the
// scenario places, the fencer in a state that nothing of the state machine
// acts on, with the airborne states' gravity given between steps.
// The floor's top is at y 160; a standing fencer's y is the line under its
// feet and its mask spans x - 2 to x + 1.
#include <gtest/gtest.h>

#include "fencer/MotionUtilities.h"
#include "fencer/PhysicsStep.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

// The yellow fencer after each engine step.
struct Path {
    std::vector<double> x, y, onGround;
    double hspd = 0, vspd = 0, v_counter = 0, ground = 0, platform = 0;  // after the last step
    std::vector<std::string> log;
};

Path Walk(int frames, std::vector<std::string> level, double x, double y, const std::string& variables) {
    constexpr double kGravity = 0.33;
    level.push_back(Put("YellowPlayer", x, y, "\"state\": 12" + (variables.empty() ? "" : ", " + variables)));
    Path path;
    gametest::Run run = RunGame(Playground(frames, level), {}, [&](const sim::SimStep&) {
        path.x.push_back(RealOf(obj::YellowPlayer, kslVar_x));
        path.y.push_back(RealOf(obj::YellowPlayer, kslVar_y));
        path.onGround.push_back(RealOf(obj::YellowPlayer, kslVar_onGround));
        path.hspd = RealOf(obj::YellowPlayer, kslVar_hspd);
        path.vspd = RealOf(obj::YellowPlayer, kslVar_vspd);
        path.v_counter = RealOf(obj::YellowPlayer, kslVar_v_counter);
        path.ground = RealOf(obj::YellowPlayer, kslVar_ground_moving);
        path.platform = Id(First(obj::o_block_moving));
        CInstance* man = First(obj::YellowPlayer);
        applyGravity(man, man, kGravity);
    });
    EXPECT_EQ(run.code, 0) << run.error;
    path.log = run.log;
    return path;
}

TEST(PhysicsStep, OnGroundOnlyWhenTheBlockIsOnePixelBelow) {
    EXPECT_EQ(Walk(1, {Floor(160)}, 100, 160, "").onGround[0], 1);
    EXPECT_EQ(Walk(1, {Floor(160)}, 100, 159, "").onGround[0], 0);
}

// A one-way platform from 150 to 160: landed on from above, passed from
// below, fallen through by a body that already overlaps it.
TEST(PhysicsStep, OneWayPlatforms) {
    const std::string platform = Piece("PassThroughBlock", 80, 150, 64, 10);
    Path fromAbove = Walk(40, {platform, Floor(190)}, 100, 120, "");
    EXPECT_EQ(fromAbove.y.back(), 150);
    EXPECT_EQ(fromAbove.onGround.back(), 1);

    Path fromBelow = Walk(60, {platform, Floor(190)}, 100, 185, "\"vspd\": -8");
    EXPECT_LT(*std::min_element(fromBelow.y.begin(), fromBelow.y.end()), 140) << "rose through it";
    EXPECT_EQ(fromBelow.y.back(), 150) << "and came down on it";

    Path inside = Walk(40, {platform, Floor(190)}, 100, 155, "");
    EXPECT_EQ(inside.onGround[0], 0);
    EXPECT_EQ(inside.y.back(), 190) << "fell through to the floor";
}

// Walking right at speed 3 from x 101 into a wall at x 120 whose top is
// one or two pixels above the floor; the wall's response stops the fencer.
TEST(PhysicsStep, ALipOfOnePixelIsClimbedOfTwoStops) {
    Path one = Walk(10, {Floor(160), Piece("Block", 120, 159, 64, 41)}, 101, 160, "\"hspd\": 3");
    EXPECT_EQ(one.x.back(), 131);
    EXPECT_EQ(one.y.back(), 159);
    EXPECT_EQ(one.hspd, 3) << "no wall met";

    Path two = Walk(10, {Floor(160), Piece("Block", 120, 158, 64, 42)}, 101, 160, "\"hspd\": 3");
    EXPECT_EQ(two.x[5], 118) << "two free pixels in the sixth step, then the wall";
    EXPECT_EQ(two.x.back(), 118);
    EXPECT_EQ(two.y.back(), 160);
    EXPECT_EQ(two.hspd, 0);
}

// A 45-degree slope from (120, 128) down to the floor at 160, between a
// ledge at 128 and the floor: the fencer follows it down and back up,
// standing on its mask's highest column, never in the air.
TEST(PhysicsStep, A45DegreeSlopeIsFollowedDownAndUp) {
    const std::vector<std::string> level = {Floor(160), Piece("Block", 56, 128, 64, 32),
                                            Put("obj_slopeL", 120, 128)};
    auto surface = [](double x) { return std::clamp(x + 6, 128.0, 160.0); };
    for (double speed : {3.0, -3.0}) {
        double start = speed > 0 ? 100 : 172;
        Path path = Walk(20, level, start, surface(start), "\"hspd\": " + Number(speed));
        for (size_t i = 0; i < path.x.size(); ++i) {
            EXPECT_EQ(path.x[i], start + speed * (i + 1)) << "step " << i;
            EXPECT_EQ(path.y[i], surface(path.x[i])) << "step " << i << " at x " << path.x[i];
            EXPECT_EQ(path.onGround[i], 1) << "step " << i;
        }
    }
}

// Long slopes as room layouts lay them, a piece at its sprite's size and a
// smaller one (gentle: 32 x 16 and 16 x 8; steep: 32 x 32 and 16 x 16),
// rising right from the floor at x 120 to a plateau: walked up and down at
// full speed, never stopped and never in the air.
TEST(PhysicsStep, LongSlopesAreClimbedAndFollowedAtFullSpeed) {
    struct Case {
        const char* slope;
        double height;  // of the whole-size piece
    } const cases[] = {{"obj_slopeR2_mask", 16}, {"obj_slopeR", 32}};
    for (const Case& c : cases) {
        const double top = 160 - c.height * 1.5;
        const std::vector<std::string> level = {
            Floor(160), Put(c.slope, 120, 160 - c.height),
            Put(c.slope, 152, top, "\"image_xscale\": 0.5, \"image_yscale\": 0.5"),
            Piece("Block", 168, top, 232, 160 - top)};
        for (double speed : {3.0, -3.0}) {
            const double start = speed > 0 ? 100 : 220;
            Path path = Walk(40, level, start, speed > 0 ? 160 : top, "\"hspd\": " + Number(speed));
            for (size_t i = 0; i < path.x.size(); ++i) {
                EXPECT_EQ(path.x[i], start + speed * (i + 1)) << c.slope << " speed " << speed << " step " << i;
                EXPECT_EQ(path.onGround[i], 1) << c.slope << " speed " << speed << " step " << i;
            }
            EXPECT_EQ(path.y.back(), speed > 0 ? top : 160) << c.slope << " speed " << speed;
        }
    }
}

// The floor drops by one pixel or two at x 120: one is followed, two is
// walked off and fallen down.
TEST(PhysicsStep, ADropOfOnePixelIsFollowedOfTwoIsWalkedOff) {
    for (double drop : {1.0, 2.0}) {
        Path path = Walk(20, {Piece("Block", 0, 160, 120, 40), Piece("Block", 120, 160 + drop, 280, 40)}, 110, 160,
                         "\"hspd\": 1");
        bool airborne = std::count(path.onGround.begin(), path.onGround.end(), 0) > 0;
        EXPECT_EQ(airborne, drop == 2) << "drop " << drop;
        EXPECT_EQ(path.y.back(), 160 + drop);
    }
}

// Dust when a standing body's speed changes by more than 0.1 in a step.
TEST(PhysicsStep, DustForASharpChangeOfSpeedOnTheGround) {
    struct Case {
        double y, before, after;
        int dust;
    } const cases[] = {{160, 0, 0.2, 1}, {160, 0, 0.1, 0}, {160, 0.3, 0.2, 0}, {160, 1, -1, 1}, {120, 0, 0.2, 0}};
    for (const Case& c : cases) {
        size_t grains = 0;
        gametest::Run run = RunGame(Playground(1, {Floor(160), Put("YellowPlayer", 100, c.y)}), [&] {
            CInstance* man = First(obj::YellowPlayer);
            Set(man, kslVar_pHSPD, c.before);
            Set(man, kslVar_hspd, c.after);
            const std::vector<Particle>& dust = LiveParticles(RealOf(obj::Particles, kslVar_dustSystem));
            const size_t before = dust.size();
            grandmaPhysicsBeginStep(man, man);
            grains = dust.size() - before;
        });
        EXPECT_EQ(grains, static_cast<size_t>(c.dust)) << "y " << c.y << " from " << c.before << " to " << c.after;
    }
}

// A belt speed of 1 carries a resting body one pixel right per step.
TEST(PhysicsStep, AConveyorCarriesARestingBody) {
    Path path = Walk(5, {Piece("Block", 0, 160, 400, 40, "\"conveyor\": 1")}, 100, 160, "");
    EXPECT_EQ(path.x, (std::vector<double>{101, 102, 103, 104, 105}));
    EXPECT_EQ(path.y.back(), 160);
}

// Falling at 8 with three free pixels: three pixels, one landing, and the
// rounding's remainder kept.
TEST(PhysicsStep, AFallStopsAtTheGroundWithOneLanding) {
    Path path = Walk(1, {Floor(160)}, 100, 157, "\"vspd\": 8, \"v_counter\": 0.25, \"hspd\": 4");
    EXPECT_EQ(path.y[0], 160);
    EXPECT_EQ(path.v_counter, 0.25);
    EXPECT_EQ(path.vspd, 0);
    EXPECT_EQ(path.hspd, 2) << "the one landing halves the horizontal speed";
}

// Sub-pixel speeds move whole pixels, the halves rounded to even.
TEST(PhysicsStep, SubPixelSpeedsRoundHalvesToEven) {
    struct Case {
        double speed;
        std::vector<double> moves;
    } const cases[] = {{0.5, {0, 1, 0, 1}}, {1.5, {2, 1, 2, 1}}, {2.5, {2, 3, 2, 3}}, {-1.5, {-2, -1, -2, -1}}};
    for (const Case& c : cases) {
        Path path = Walk(4, {Floor(160)}, 200, 160, "\"hspd\": " + Number(c.speed));
        std::vector<double> moves;
        for (size_t i = 0; i < path.x.size(); ++i) moves.push_back(path.x[i] - (i ? path.x[i - 1] : 200));
        EXPECT_EQ(moves, c.moves) << "speed " << c.speed;
    }
}

// checkBelow's offsets move the test; the one-way platform's overlap is
// tested at the body's own height whatever dy is.
TEST(PhysicsStep, CheckBelowWithOffsets) {
    struct Case {
        std::vector<std::string> level;
        double x, y, dx, dy;
        bool ground;
    } const cases[] = {
        {{Floor(160)}, 100, 150, 0, 0, false},
        {{Floor(160)}, 100, 150, 0, 10, true},
        {{Floor(160)}, 100, 150, 0, 9, false},
        {{Piece("Block", 104, 160, 64, 40)}, 100, 160, 0, 0, false},
        {{Piece("Block", 104, 160, 64, 40)}, 100, 160, 4, 0, true},
        {{Piece("PassThroughBlock", 80, 160, 64, 8)}, 100, 150, 0, 10, true},
        {{Piece("PassThroughBlock", 80, 150, 64, 20)}, 100, 155, 0, 10, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> level = c.level;
        level.push_back(Put("YellowPlayer", c.x, c.y));
        bool ground = !c.ground;
        RunGame(Playground(1, level), [&] {
            CInstance* man = First(obj::YellowPlayer);
            ground = checkBelow(man, man, c.dx, c.dy);
        });
        EXPECT_EQ(ground, c.ground) << c.level[0] << " at (" << c.x << ", " << c.y << ") + (" << c.dx << ", " << c.dy
                                    << ")";
    }
}

// A rider on a platform moving right moves with it and stays on it.
TEST(PhysicsStep, AMovingPlatformCarriesItsRider) {
    const std::string platform =
        Piece("o_moving_hor", 100, 150, 64, 8, "\"sprite_index\": " + std::to_string(spr::sPassBlock));
    Path path = Walk(30, {platform}, 120, 150, "");
    EXPECT_EQ(path.x.back(), 150);
    EXPECT_EQ(path.y.back(), 150);
    EXPECT_EQ(std::count(path.onGround.begin(), path.onGround.end(), 1), 30);
    EXPECT_EQ(path.ground, path.platform);
}

// snap_to_floor: the lowest whole-pixel height with nothing below.
TEST(PhysicsStep, SnapToFloorStandsJustAboveTheGround) {
    struct Case {
        double y, after;
    } const cases[] = {{140.4, 141}, {158.6, 159}, {165, 159}};
    for (auto [y, expected] : cases) {
        double after = 0;
        RunGame(Playground(1, {Floor(160), Put("YellowPlayer", 100, y)}), [&] {
            CInstance* man = First(obj::YellowPlayer);
            snap_to_floor(man, man);
            after = Real(man, kslVar_y);
        });
        EXPECT_EQ(after, expected) << "from " << y;
    }
}

}  // namespace
