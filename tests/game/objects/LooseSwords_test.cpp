// The loose swords in rPlayground (400 by 200): a thrown sword's flight,
// wall hit and lifetime; a dropped sword's fall, bounces and landing; a
// lying sword's settling and its watch of the ground; and the severed head.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Object/Instance_Main.h"
#include "fencer/PhysicsStep.h"
#include "game/Level.h"
#include "game/fencer/Duel.h"

namespace {

using namespace gametest;
using namespace ksl;


CInstance* Thrown(double x, double y, double hspd, int32_t object = obj::YellowFlyingWeapon) {
    CInstance* sword = Create(object, x, y);
    Set(sword, kslVar_hspd, hspd);
    return sword;
}

CInstance* Dropped(double x, double y, double hspd, double vspd, double facing = 1) {
    CInstance* sword = Create(obj::DroppedWeapon, x, y);
    Set(sword, kslVar_hspd, hspd);
    Set(sword, kslVar_vspd, vspd);
    Set(sword, kslVar_image_xscale, facing);
    return sword;
}

bool Alive(double id) { return Builtin("instance_exists", id).True(); }
double ListSize(const CompiledNameCell& list) { return Builtin("ds_list_size", MatchVar(list)).Real(); }

// Runs `frames` steps in the playground with the level pieces; `start`
// makes the loose swords, `step` looks after each step (from 0).
gametest::Run Play(int frames, const std::vector<std::string>& level, const std::function<void()>& start,
         const std::function<void(int)>& step, const std::string& system = "{}") {
    int n = 0;
    gametest::Run run = RunGame(Playground(frames, level, system), start, [&](const sim::SimStep&) { step(n++); });
    EXPECT_EQ(run.code, 0) << run.error;
    return run;
}

// ---- The thrown sword -----------------------------------------------------------------------

// Hitting nothing, it lives 360 flight steps and leaves the Match's list.
TEST(FlyingWeapon, IsGoneInItsThreeHundredSixtiethStep) {
    double sword = 0;
    std::vector<bool> alive;
    std::vector<double> listed;
    Play(361, {}, [&] { sword = Id(Thrown(200, 50, 0)); }, [&](int) {
        alive.push_back(Alive(sword));
        listed.push_back(ListSize(kslVar_flyingWeapons));
    });
    EXPECT_TRUE(alive[358]);
    EXPECT_EQ(listed[358], 1);
    EXPECT_FALSE(alive[359]);
    EXPECT_EQ(listed[359], 0);
}

// A wall sends it back as a dropped sword from the x where its step began,
// at a quarter of its speed and rising 1, with its thud; the challenger
// and the tutorial's player 1 are credited as their rules say.
TEST(FlyingWeapon, AWallDropsItAtItsPreviousX) {
    std::vector<std::string> wall = {Piece("Block", 210, 0, 40, 200)};
    std::vector<double> xs;
    double dropped = 0, dx = 0, hspd = 0, vspd = 0, facing = 0;
    gametest::Run run = Play(30, wall, [&] { Thrown(150, 50, 4); }, [&](int) {
        if (CInstance* thrown = First(obj::FlyingWeapon)) {
            xs.push_back(Real(thrown, kslVar_x));
            return;
        }
        CInstance* d = First(obj::DroppedWeapon);
        if (!d || dropped) return;
        dropped = InstanceCount(obj::DroppedWeapon);
        dx = Real(d, kslVar_x);
        hspd = Real(d, kslVar_hspd);
        vspd = Real(d, kslVar_vspd);
        facing = Real(d, kslVar_image_xscale);
    });
    ASSERT_GE(xs.size(), 2u);
    EXPECT_LT(xs.size(), 30u);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(dx, xs.back()) << "where the blocked step began";
    EXPECT_EQ(hspd, -1);
    EXPECT_EQ(vspd, -1);
    EXPECT_EQ(facing, 1);
    Duel heard{nullptr, nullptr, &run.log};
    EXPECT_EQ(heard.Heard(snd::sfxFlyingSwordHitWall), 1);
}

// The tutorial credits player 1 when the other side's sword strikes the
// wall within 41 pixels of 13 below player 1's entry point; player 1's own
// sword never does.
TEST(FlyingWeapon, TheTutorialCreditsPlayerOneForTheOtherSidesWallHits) {
    struct Case {
        int32_t object;
        double entryY;
        int credits;
    } const cases[] = {
        {obj::OrangeFlyingWeapon, 50 - 13, 1},
        {obj::OrangeFlyingWeapon, 50 - 13 - 40.5, 1},
        {obj::OrangeFlyingWeapon, 50 - 13 - 41, 0},
        {obj::YellowFlyingWeapon, 50 - 13, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> level = {Piece("Block", 210, 0, 40, 200), Put("Tutorial", 0, 0),
                                          Put("YellowPlayerRoomEntryPoint", 20, c.entryY)};
        gametest::Run run = Play(2, level, [&] { Thrown(201, 50, 4, c.object); }, [](int) {});
        EXPECT_EQ(Count(run.log, "challengeMode_move_completed 1"), c.credits) << c.entryY;
    }
}

// In its last step the sword still moves, and a wall it meets then still
// drops it; the wall hit's kill finds it already gone.
TEST(FlyingWeapon, ItsLastStepStillHitsAWall) {
    int dropped = -1, flying = -1;
    Play(1, {Piece("Block", 210, 0, 40, 200)}, [] { Set(Thrown(205, 50, 4), kslVar_timer, 1); }, [&](int) {
        dropped = InstanceCount(obj::DroppedWeapon);
        flying = InstanceCount(obj::FlyingWeapon);
    });
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(flying, 0);
}

// The boomerang variant: the sword is nobody's from its 30th step and eases
// back by 0.2 a step to the speed it was thrown at, reversed (10 x 4 steps).
TEST(FlyingWeapon, TheBoomerangTurnsAtTheThirtiethStep) {
    std::vector<double> speed, player;
    Play(75, {}, [] { Thrown(100, 50, 4); }, [&](int) {
        CInstance* sword = First(obj::FlyingWeapon);
        speed.push_back(sword ? Real(sword, kslVar_hspd) : NAN);
        player.push_back(sword ? Real(sword, kslVar_playerIndex) : NAN);
    }, "{\"flow\": 3, \"boomerangSwords\": 1}");
    EXPECT_EQ(player[28], 1);
    EXPECT_EQ(player[29], 0);
    EXPECT_DOUBLE_EQ(speed[28], 4);
    EXPECT_NEAR(speed[29], 3.8, 1e-9);
    EXPECT_NEAR(speed[29 + 39], -4, 1e-9);
    EXPECT_NEAR(speed[29 + 38], -3.8, 1e-9);
    EXPECT_NEAR(speed[74], -4, 1e-9);
}

// Without the variant the boomerang counters keep their first values.
TEST(FlyingWeapon, WithoutTheVariantItFliesStraightOn) {
    double speed = 0, reverseTimer = 0, reverse = -1;
    Play(40, {}, [] { Thrown(20, 50, 4); }, [&](int) {
        CInstance* sword = First(obj::FlyingWeapon);
        speed = Real(sword, kslVar_hspd);
        reverseTimer = Real(sword, kslVar_reverseTimer);
        reverse = Real(sword, kslVar_reverse);
    });
    EXPECT_EQ(speed, 4);
    EXPECT_EQ(reverseTimer, 30);
    EXPECT_EQ(reverse, 0);
}

// ---- The dropped sword ----------------------------------------------------------------------

// At rest on the ground: 0.33 of fall after one step and not moved; the
// second step's pixel of fall lands it as a container.
TEST(DroppedWeapon, AtRestOnTheGroundLandsInItsSecondStep) {
    double vspd = 0, y = 0;
    int containers0 = -1, containers1 = -1, dropped1 = -1;
    Play(2, {Floor(150)}, [] { Dropped(200, 149, 0, 0); }, [&](int n) {
        if (n == 0) {
            CInstance* d = First(obj::DroppedWeapon);
            vspd = Real(d, kslVar_vspd);
            y = Real(d, kslVar_y);
            containers0 = InstanceCount(obj::PickupContainer);
        } else {
            containers1 = InstanceCount(obj::PickupContainer);
            dropped1 = InstanceCount(obj::DroppedWeapon);
        }
    });
    EXPECT_DOUBLE_EQ(vspd, 0.33);
    EXPECT_EQ(y, 149);
    EXPECT_EQ(containers0, 0);
    EXPECT_EQ(containers1, 1);
    EXPECT_EQ(dropped1, 0);
}

// A ceiling turns a rise into a fall of 1; the horizontal motion goes on.
TEST(DroppedWeapon, ACeilingTurnsItsRiseIntoAFall) {
    double vspd = 0, hspd = 0;
    Play(1, {Piece("Block", 0, 0, 400, 40)}, [] { Dropped(200, 42, 2, -3); }, [&](int) {
        CInstance* d = First(obj::DroppedWeapon);
        vspd = Real(d, kslVar_vspd);
        hspd = Real(d, kslVar_hspd);
    });
    EXPECT_EQ(vspd, 1);
    EXPECT_EQ(hspd, 2);
}

// Between two walls it bounces back and forth, stepping back three pixels
// and losing 30 % of its speed at each wall.
TEST(DroppedWeapon, BetweenTwoWallsEachBounceCostsThirtyPercent) {
    std::vector<double> xs, speeds;
    Play(12, {Piece("Block", 180, 0, 10, 200), Piece("Block", 210, 0, 10, 200)},
         [] { Dropped(200, 20, 5, 0); }, [&](int) {
             CInstance* d = First(obj::DroppedWeapon);
             xs.push_back(Real(d, kslVar_x));
             speeds.push_back(Real(d, kslVar_hspd));
         });
    // Step 0: 200 to 205; step 1: blocked at 209 (its mask would reach
    // 210), back to 206 at -3.5.
    EXPECT_EQ(xs[0], 205);
    EXPECT_EQ(xs[1], 206);
    EXPECT_DOUBLE_EQ(speeds[1], -3.5);
    std::vector<double> bounces = {5};
    for (double s : speeds)
        if (s * bounces.back() < 0) bounces.push_back(s);
    ASSERT_GE(bounces.size(), 3u);
    EXPECT_DOUBLE_EQ(bounces[2], 2.45);
}

// The landing facing: 1 when the angle mod 360 is under 180 (every negative
// angle is), times the sword's facing.
TEST(DroppedWeapon, ItsLandingFacingFollowsItsAngle) {
    struct Case {
        double angle, xscale, facing;
    } const cases[] = {{90, -1, -1}, {200, -1, 1}, {-90, 1, 1}, {200, 1, -1}};
    for (const Case& c : cases) {
        double facing = 0;
        InGame("rPlayground", [&](CInstance*) {
            CInstance* d = Dropped(200, 100, 0, 2, c.xscale);
            Set(d, kslVar_image_angle, c.angle);
            PerformUserEvent(d, d, 1);
            CInstance* lying = First(obj::PickupContainer);
            ASSERT_NE(lying, nullptr);
            facing = Real(lying, kslVar_image_xscale);
            EXPECT_EQ(InstanceCount(obj::DroppedWeapon), 0);
        });
        EXPECT_EQ(facing, c.facing) << c.angle << " " << c.xscale;
    }
}

// ---- The lying sword ------------------------------------------------------------------------

// Where a landing lays it, its mask on the ground, it settles in its first
// step and stays, even when the ground is later taken away. (Its making
// stops it a row higher, where the ground watch finds nothing below it.)
TEST(PickupContainer, OnPlainGroundItSettlesForGood) {
    double settled = -1, y = 0;
    int containers = 0;
    Play(3, {Floor(150)}, [] { Create(obj::PickupContainer, 200, 149); }, [&](int n) {
        CInstance* c = First(obj::PickupContainer);
        ASSERT_NE(c, nullptr);
        if (n == 0) {
            settled = Real(c, kslVar_canGroundMove);
            y = Real(c, kslVar_y);
            Call(kslFunc_instance_destroy, First(obj::Block), First(obj::Block));
        }
        containers = InstanceCount(obj::PickupContainer);
    });
    EXPECT_EQ(y, 149);
    EXPECT_EQ(settled, 0);
    EXPECT_EQ(containers, 1);
}

// On a belt it rides 0.5 a step; off the belt's end onto a block it settles
// there; off into the air it falls again as a dropped sword.
TEST(PickupContainer, ItRidesABeltAndSettlesOrFallsPastItsEnd) {
    for (bool groundBeyond : {true, false}) {
        // The belt's mask is 8 by 16: 104 by 48 pixels.
        std::vector<std::string> level = {Put("ConveyorRight", 100, 150, "\"image_xscale\": 13, \"image_yscale\": 3")};
        if (groundBeyond) level.push_back(Piece("Block", 204, 150, 100, 50));
        std::vector<double> xs;
        bool fell = false;
        double settled = -1;
        Play(12, level, [] { Create(obj::PickupContainer, 200, 149); }, [&](int) {
            if (CInstance* lying = First(obj::PickupContainer)) {
                xs.push_back(Real(lying, kslVar_x));
                settled = Real(lying, kslVar_canGroundMove);
            }
            fell = fell || InstanceCount(obj::DroppedWeapon) > 0;
        });
        ASSERT_GE(xs.size(), 2u);
        EXPECT_EQ(xs[0], 200.5);
        EXPECT_EQ(xs[1], 201);
        EXPECT_EQ(fell, !groundBeyond);
        if (groundBeyond) {
            EXPECT_EQ(xs.back(), 204) << "settled on the block past the belt";
            EXPECT_EQ(settled, 0);
        }
    }
}

// Made inside a wall, it is pushed out with its wide mask and then settles
// onto a block; a one-way platform does not hold it.
TEST(PickupContainer, ItIsPushedOutOfWallsAndSinksThroughPlatforms) {
    double inWallX = 0, platformY = 0;
    InGame("rPlayground", [&](CInstance*) {
        Call(kslFunc_instance_create, System(), System(), 0, 150, obj::Block);  // 64 by 64
        CInstance* wall = First(obj::Block);
        Set(wall, kslVar_image_xscale, 400.0 / 64);
        CInstance* pillar = Create(obj::Block, 100, 50);
        Set(pillar, kslVar_image_xscale, 20.0 / 64);
        Set(pillar, kslVar_image_yscale, 100.0 / 64);
        CInstance* stuck = Create(obj::PickupContainer, 103, 120);
        inWallX = Real(stuck, kslVar_x);
        CInstance* platform = Create(obj::PassThroughBlock, 250, 100);
        Set(platform, kslVar_image_xscale, 50.0 / 64);
        Set(platform, kslVar_image_yscale, 4.0 / 64);
        platformY = Real(Create(obj::PickupContainer, 270, 90), kslVar_y);
    });
    EXPECT_TRUE(inWallX < 100 - 11 || inWallX > 120 + 11) << inWallX;
    EXPECT_EQ(platformY, 148);
}

// ---- The severed head -----------------------------------------------------------------------

// In the air it gains 0.09 of fall a step up to 4; its speeds stay in -4..4.
TEST(Head, ItsSpeedsKeepWithinFour) {
    std::vector<double> vs;
    double hspd = 0;
    Play(60, {}, [] {
        CInstance* head = Create(obj::Head, 200, 50);
        Set(head, kslVar_hspd, 9);
        Set(head, kslVar_vspd, 3.5);
    }, [&](int) {
        CInstance* head = First(obj::Head);
        vs.push_back(Real(head, kslVar_vspd));
        hspd = Real(head, kslVar_hspd);
    });
    EXPECT_DOUBLE_EQ(vs[0], 3.59);
    EXPECT_EQ(vs.back(), 4);
    EXPECT_EQ(hspd, 4);
}

// A bounce spurts five drops; one at most 0.3 fast makes no thud; a floor
// bounce left under 0.5 stops; 120 drops and it bleeds no more.
TEST(Head, BouncesSpurtFiveDropsUntilTheBloodRunsOut) {
    struct Case {
        int wall;  // user event 0 or 1
        double speed;
        int thuds;
        double after;
    } const cases[] = {{0, 2, 1, NAN}, {0, 0.3, 0, NAN}, {1, 0.6, 1, 0}, {1, 4, 1, NAN}};
    for (const Case& c : cases) {
        int drops = -1;
        double after = 0;
        gametest::Run run = RunGame(Playground(1, {}), [&] {
            CInstance* head = Create(obj::Head, 200, 50);
            g_StandInLog->clear();
            Set(head, c.wall == 0 ? kslVar_hspd : kslVar_vspd, c.speed);
            int before = InstanceCount(obj::o_blood);
            PerformUserEvent(head, head, c.wall);
            drops = InstanceCount(obj::o_blood) - before;
            after = Real(head, kslVar_vspd);
            EXPECT_EQ(Real(head, kslVar_bounced), 1);
        });
        Duel heard{nullptr, nullptr, &run.log};
        EXPECT_EQ(drops, 5) << c.speed;
        EXPECT_EQ(heard.Heard(snd::sndHeadBounce), c.thuds) << c.speed;
        if (!std::isnan(c.after)) EXPECT_EQ(after, c.after) << c.speed;
    }
    int drops = 0;
    InGame("rPlayground", [&](CInstance*) {
        CInstance* head = Create(obj::Head, 200, 50);
        for (int i = 0; i < 30; ++i) PerformUserEvent(head, head, 1);
        drops = InstanceCount(obj::o_blood);
        EXPECT_EQ(Real(head, kslVar_blood), 0);
    });
    EXPECT_EQ(drops, 120);
}

}  // namespace
