// The attack overlap tests: each lays its segment over the attack and asks
// the engine whether it touches the target's precise mask. Reaches are
// measured against a posed hit box (an attack that just reaches its first
// column and one a pixel short) or against blocks placed where a segment
// must or must not pass.
#include <gtest/gtest.h>

#include <cmath>

#include "Object/Instance_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "match/AttackOverlapTests.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kPi = 3.14159265358979323846;

CInstance* Make(int32_t object, double x, double y) {
    CInstance* system = System();
    return Instance_FindById(Call(kslFunc_instance_create, system, system, x, y, object).Int());
}

// A block w by h pixels with its corner at (x, y).
CInstance* MakeBlock(double x, double y, double w, double h) {
    CInstance* block = Make(obj::Block, x, y);
    Set(block, kslVar_image_xscale, w / 64);
    Set(block, kslVar_image_yscale, h / 64);
    return block;
}

void Remove(CInstance* inst) {
    Call(kslFunc_instance_destroy, inst, inst);
}

// The first column of the target's mask on a row, seen from the left
// (facing 1) or from the right (facing -1).
double FirstColumn(CInstance* target, double row, double facing) {
    const double x = Real(target, kslVar_x);
    for (int i = 0; i <= 60; ++i) {
        double column = facing > 0 ? x - 30 + i : x + 30 - i;
        if (Builtin("collision_point", column, row, Id(target), 1, 0).Real() != kNoone) return column;
    }
    ADD_FAILURE() << "no mask on row " << row;
    return 0;
}

// Yellow attacks orange's hit box, posed in its fencing image at
// (200, 150); `test` runs for each facing of the attack.
void FaceOff(const std::function<void(CInstance* yellow, CInstance* target, double facing)>& test) {
    RunGame(Playground(1, {Put("YellowPlayer", 100, 150, "\"state\": 29"), Put("OrangePlayer", 200, 150)}),
            [&] {
                CInstance* yellow = First(obj::YellowPlayer);
                CInstance* target = Instance_FindById(Int(RealOf(obj::OrangePlayer, kslVar_flesh)));
                Set(target, kslVar_sprite_index, spr::sManSwordStandMed);
                Set(target, kslVar_image_single, 0);
                for (double facing : {1.0, -1.0}) {
                    Set(target, kslVar_image_xscale, -facing);
                    test(yellow, target, facing);
                }
            });
}

// The fist reaches 17 and the kick 22 pixels ahead 25 up, the sweep 17
// pixels 8 up: a body whose mask begins exactly there is hit, one a pixel
// farther is not.
TEST(AttackOverlap, BlowsReachTheirLength) {
    using Test = bool (*)(CInstance*, CInstance*, double, double);
    struct Case {
        const char* what;
        Test test;
        double up, reach;
    } const cases[] = {
        {"punch", check_punch_overlap, 25, 17},
        {"kick", check_kick_overlap, 25, 22},
        {"sweep", check_sweep_overlap, 8, 17},
    };
    FaceOff([&](CInstance* yellow, CInstance* target, double facing) {
        CInstance* system = System();
        Set(yellow, kslVar_facingXScale, facing);
        for (const Case& c : cases) {
            const double edge = FirstColumn(target, 150 - c.up, facing);
            Set(yellow, kslVar_x, edge - facing * c.reach);
            EXPECT_TRUE(c.test(system, system, Id(yellow), Id(target))) << c.what << " facing " << facing;
            Set(yellow, kslVar_x, edge - facing * (c.reach + 1));
            EXPECT_FALSE(c.test(system, system, Id(yellow), Id(target))) << c.what << " facing " << facing;
        }
    });
}

// Off the stairs the blade is the outer four fifths of the sword's width,
// the way it faces; a stair image is measured as the straight sword,
// pointing right.
TEST(AttackOverlap, AHeldBladeReachesItsTip) {
    FaceOff([](CInstance* yellow, CInstance* target, double facing) {
        CInstance* system = System();
        CInstance* sword = Instance_FindById(Int(Real(yellow, kslVar_weapon)));
        const double row = 131, edge = FirstColumn(target, row, facing);
        Set(sword, kslVar_type, 2);
        Set(sword, kslVar_sprite_index, spr::sSword);
        Set(sword, kslVar_image_xscale, facing);
        Set(sword, kslVar_y, row);
        auto hits = [&] { return check_HeldWeapon_overlap(system, system, Id(sword), Id(target)); };
        Set(sword, kslVar_x, edge - facing * 18);
        EXPECT_TRUE(hits()) << "just touching, facing " << facing;
        Set(sword, kslVar_x, edge - facing * 19);
        EXPECT_FALSE(hits()) << "a pixel short, facing " << facing;

        // The fifth at the hilt is no blade: it starts 3.6 ahead.
        const double x = 100;
        Set(sword, kslVar_x, x);
        for (double ahead : {2, 3}) {
            CInstance* block = MakeBlock(x + facing * ahead - (facing < 0), row - 1, 1, 2);
            EXPECT_EQ(check_HeldWeapon_overlap(system, system, Id(sword), Id(block)), ahead == 3)
                << ahead << " ahead, facing " << facing;
            Remove(block);
        }

        // Facing left with a stair image, off the stairs: the blade points
        // right, toward the body only when it lies to the right.
        Set(sword, kslVar_image_xscale, -1);
        Set(sword, kslVar_sprite_index, spr::sSwordDownStairs);
        Set(sword, kslVar_x, edge - facing * 18);
        EXPECT_EQ(hits(), facing > 0)
            << "a stair image facing left, the body " << (facing > 0 ? "right" : "left");
    });
}

// On the stairs the blade turns 25 degrees up from its tip's direction and
// every Line shows it; off them the Line stays.
TEST(AttackOverlap, OnTheStairsTheBladeTiltsAndMovesTheLine) {
    RunGame(
        Playground(1, {Put("YellowPlayer", 100, 150, "\"state\": 30"), Put("Line", 0, 0), Put("Line", 0, 0)}),
        [] {
            CInstance* system = System();
            CInstance* yellow = First(obj::YellowPlayer);
            CInstance* sword = Instance_FindById(Int(Real(yellow, kslVar_weapon)));
            const double x = 100, y = 140;
            Set(sword, kslVar_x, x);
            Set(sword, kslVar_y, y);
            Set(sword, kslVar_sprite_index, spr::sSwordDownStairs);
            Set(sword, kslVar_image_xscale, 1);
            Set(sword, kslVar_tipX, x + 18);
            Set(sword, kslVar_tipY, y);
            // Beside the tilted end, above the level blade.
            CInstance* block = MakeBlock(x + 14, y - 9, 4, 3);
            EXPECT_TRUE(check_HeldWeapon_overlap(system, system, Id(sword), Id(block)));
            const double c = std::cos(25 * kPi / 180), s = std::sin(25 * kPi / 180);
            for (With w(system, system, obj::Line); w.Next();) {
                EXPECT_NEAR(Real(system, kslVar_x), x + 3.6 * c, 1e-4);
                EXPECT_NEAR(Real(system, kslVar_y), y - 3.6 * s, 1e-4);
                EXPECT_NEAR(Real(system, kslVar_xx), x + 18 * c, 1e-4) << "the straight sword's length";
                EXPECT_NEAR(Real(system, kslVar_yy), y - 18 * s, 1e-4);
            }

            Set(yellow, kslVar_state, st::fencing);
            SetEach(system, system, obj::Line, kslVar_xx, -1);
            EXPECT_FALSE(check_HeldWeapon_overlap(system, system, Id(sword), Id(block))) << "off the stairs";
            EXPECT_EQ(RealOf(obj::Line, kslVar_xx), -1);
        });
}

// Thrown swords, containers, dive kicks and ground pounds against blocks.
TEST(AttackOverlap, ThrownSwordsContainersAndFeet) {
    InGame("rPlayground", [](CInstance* system) {
        auto hits = [](bool (*test)(CInstance*, CInstance*, double, double), CInstance* attack, double x,
                       double y, double w, double h) {
            CInstance* block = MakeBlock(x, y, w, h);
            bool hit = test(System(), System(), Id(attack), Id(block));
            Remove(block);
            return hit;
        };

        // Edge-on (90 degrees), the spinning blade runs from y - 9 to y + 9
        // at x; the bottom segment lies 3 below, 10 long.
        CInstance* thrown = Make(obj::FlyingWeapon, 100, 100);
        Set(thrown, kslVar_sprite_index, spr::sSword);
        Set(thrown, kslVar_image_angle, 90);
        Set(thrown, kslVar_bottomLineX1, 100);
        Set(thrown, kslVar_bottomLineX2, 110);
        Set(thrown, kslVar_bottomLineY, 103);
        EXPECT_TRUE(hits(check_FlyingWeapon_overlap, thrown, 99, 92, 2, 2)) << "the blade, upright";
        EXPECT_TRUE(hits(check_FlyingWeapon_overlap, thrown, 105, 102, 10, 4)) << "only the bottom segment";
        EXPECT_FALSE(hits(check_FlyingWeapon_overlap, thrown, 111, 102, 10, 4));
        Set(thrown, kslVar_image_angle, 0);
        EXPECT_TRUE(hits(check_FlyingWeapon_overlap, thrown, 108, 99, 4, 2)) << "the blade, level";

        // The lip: the container's whole width, 3 above its origin.
        CInstance* container = Make(obj::PickupContainer, 100, 100);
        Set(container, kslVar_y, 100);  // it settled to the room's bottom as it was made
        Set(container, kslVar_sprite_index, spr::sSword);
        EXPECT_TRUE(hits(check_PickupContainer_overlap, container, 118, 96, 4, 2));
        EXPECT_FALSE(hits(check_PickupContainer_overlap, container, 119, 96, 4, 2));
        EXPECT_FALSE(hits(check_PickupContainer_overlap, container, 110, 98, 4, 2)) << "below the lip";

        // The dive kick rises 6 over 7 pixels the way the mask faces.
        CInstance* mask = Make(obj::FleshCollisionMask, 100, 100);
        for (double facing : {1.0, -1.0}) {
            Set(mask, kslVar_image_xscale, facing);
            double near = 100 + 7 * facing, far = 100 + 8 * facing;
            EXPECT_TRUE(hits(check_divekick_overlap, mask, near, 96, 1, 2)) << facing;
            EXPECT_FALSE(hits(check_divekick_overlap, mask, far, 96, 1, 2)) << facing;
        }
        // The ground pound: the origin's column, 3 up and 3 down.
        EXPECT_TRUE(hits(checkGroundPoundOverlap, mask, 95, 103, 10, 5));
        EXPECT_FALSE(hits(checkGroundPoundOverlap, mask, 95, 104, 10, 5));
        EXPECT_TRUE(hits(checkGroundPoundOverlap, mask, 95, 90, 10, 8));
        EXPECT_FALSE(hits(checkGroundPoundOverlap, mask, 95, 90, 10, 7));
        EXPECT_FALSE(hits(checkGroundPoundOverlap, mask, 101, 95, 10, 10)) << "beside the column";
        (void)system;
    });
}

TEST(AttackOverlap, AMissingContainerIsSaidAndMissed) {
    ConsoleLines console;
    InGame("rPlayground", [](CInstance* system) {
        EXPECT_FALSE(check_PickupContainer_overlap(system, system, 123456, obj::Block));
    });
    EXPECT_EQ(console.Count("no container!!"), 1);
}

// A perch is a respawn point near a random point of the room's upper half;
// without one the caller perches on itself. Three numbers are drawn
// either way.
TEST(FindPerch, ARespawnPointOrItself) {
    for (bool points : {false, true}) {
        InGame("rPlayground", [&](CInstance* system) {
            if (points) {
                Make(obj::RespawnPoint, 50, 20);
                Make(obj::RespawnPoint, 350, 20);
            }
            CInstance* bird = Make(obj::Trail, 10, 10);
            Builtin("random_set_seed", 42);
            double perch = findPerch(bird, bird);
            double next = Builtin("random", 1).Real();
            Builtin("random_set_seed", 42);
            for (int i = 0; i < 3; ++i)
                Builtin("random", 1);
            EXPECT_EQ(next, Builtin("random", 1).Real()) << "three numbers drawn";
            double altitude = Real(bird, kslVar_idealAltitude);
            EXPECT_GE(altitude, 12);
            EXPECT_LT(altitude, 150);
            if (points) {
                EXPECT_EQ(RealOf(perch, kslVar_object_index), obj::RespawnPoint);
            } else {
                EXPECT_EQ(perch, Id(bird));
            }
            (void)system;
        });
    }
}

} // namespace
