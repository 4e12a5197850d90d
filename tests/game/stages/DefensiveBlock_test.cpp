// The defensive blocks of rSkyCenter with a Match: who their home player
// is, when they switch, and what switching on and off makes and removes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/stages/Placed.h"

namespace defensive_block_test {

using gametest::Step;
using gametest::Builtin;
using namespace ksl;

constexpr double kLeftBlock = 544, kRightBlock = 1280, kTop = 96;

double Count(int32_t object) { return Builtin("instance_number", object).Real(); }

CInstance* BlockAt(double x) {
    for (CInstance* b : gametest::All(obj::DefensiveBlock)) {
        if (Real(b, kslVar_x) == x) return b;
    }
    return nullptr;
}


// The block's respawn points' heights, in list order.
std::vector<double> SpawnHeights(CInstance* block) {
    std::vector<double> ys;
    const double list = Real(block, kslVar_spawns);
    for (int i = 0; i < Builtin("ds_list_size", list).Int(); ++i) {
        ys.push_back(RealOf(Builtin("ds_list_find_value", list, i).Real(), kslVar_y));
    }
    return ys;
}

void ExpectAllAt(const std::vector<double>& ys, double y, const char* what) {
    ASSERT_FALSE(ys.empty()) << what;
    for (double v : ys) EXPECT_EQ(v, y) << what;
}

// Runs the body after the room's step `at`: at 0 the blocks have switched
// on (nobody leads yet); from 2 on they have gathered the respawn points
// that the room's spawn areas, made after them, laid.
void InSkyCentre(std::function<void(CInstance* self)> body, int at = 3) {
    gametest::Run run = gametest::RunGame(
        R"({"room": "rSkyCenter", "frames": 4, "instances": [{"object": "Match"}]})", {},
        [&](const sim::SimStep& s) {
            if (s.step == at) body(gametest::System());
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

// At the start nobody leads: both blocks, out of view, are on with their
// block, ledges and puffs, and the sword containers in them lie as loose
// swords 16 pixels above their tops. The respawn points, gathered after
// that, stand at the blocks' bottom edge until a block switches again.
TEST(DefensiveBlock, OnAtTheStartWithItsCloudAndItsPoints) {
    InSkyCentre(
        [](CInstance*) {
            EXPECT_EQ(Count(obj::PickupContainer), 0);
            ASSERT_EQ(Count(obj::DroppedWeapon), 2);
            for (CInstance* sword : gametest::All(obj::DroppedWeapon)) EXPECT_EQ(Real(sword, kslVar_y), kTop - 16);
        },
        0);
    InSkyCentre([](CInstance*) {
        for (double x : {kLeftBlock, kRightBlock}) {
            CInstance* b = BlockAt(x);
            ASSERT_NE(b, nullptr) << x;
            EXPECT_EQ(Real(b, kslVar_on), 1) << x;
            EXPECT_EQ(Real(b, kslVar_visible), 1) << x;
            const double block = Real(b, kslVar_block);
            EXPECT_EQ(RealOf(block, kslVar_object_index), obj::Block);
            EXPECT_EQ(RealOf(block, kslVar_image_xscale) * 64, 96);
            EXPECT_EQ(RealOf(block, kslVar_image_yscale) * 64, 32);
            EXPECT_EQ(RealOf(Real(b, kslVar_ledgeLeft), kslVar_x), x);
            EXPECT_EQ(RealOf(Real(b, kslVar_ledgeRight), kslVar_x), x + 96);
            EXPECT_EQ(Builtin("ds_list_size", Get(b, kslVar_clouds)).Real(), 12);
            ExpectAllAt(SpawnHeights(b), kTop + 32, "at its bottom edge");
        }
        EXPECT_EQ(Count(obj::CloudPoof), 49 + 24);
    });
}

// In the centre room the home player is the one whose half the camera
// shows: with yellow (1) leading, a block out of view is off while the
// camera is on the left half and on while it is on the right.
TEST(DefensiveBlock, InTheCentreTheHomePlayerFollowsTheCamera) {
    InSkyCentre([](CInstance* self) {
        SetOf(obj::Match, kslVar_leadingPlayerIndex, 1);
        CInstance* b = BlockAt(kRightBlock);
        const double puffs = Count(obj::CloudPoof);
        setCameraCenterX(self, self, 300);
        Step(b);
        EXPECT_EQ(Real(b, kslVar_on), 0) << "yellow's block, yellow leads";
        EXPECT_EQ(Real(b, kslVar_visible), 0);
        EXPECT_EQ(Count(obj::CloudPoof), puffs - 12) << "its puffs went";
        EXPECT_EQ(Real(b, kslVar_block), kNoone);
        ExpectAllAt(SpawnHeights(b), Real(b, kslVar_BLOCK_Y), "back where they were");
        setCameraCenterX(self, self, 1700);
        Step(b);
        EXPECT_EQ(Real(b, kslVar_on), 1) << "orange's block, yellow leads";
        EXPECT_EQ(Count(obj::CloudPoof), puffs);
        ExpectAllAt(SpawnHeights(b), kTop, "on its top again");
        EXPECT_EQ(Count(obj::DroppedWeapon), 2) << "no sword comes back";
    });
}

// A block in view stays as it is until the camera no longer shows it,
// with a margin of 20 pixels beyond the view's edge.
TEST(DefensiveBlock, SwitchesOnlyOutOfView) {
    InSkyCentre([](CInstance* self) {
        CInstance* b = BlockAt(kRightBlock);  // orange's while the camera is right of the middle
        SetOf(obj::Match, kslVar_leadingPlayerIndex, 2);
        const struct {
            double centre;
            double on;
        } steps[] = {
            {1328, 1},  // the block in the middle of the view
            {1564, 1},  // its picture's right edge (x + 104) just 20 pixels left of the view: still counts
            {1566, 0},  // beyond the margin: off
            {1328, 0},  // back in view, orange still leads: stays off
        };
        for (const auto& s : steps) {
            setCameraCenterX(self, self, s.centre);
            Step(b);
            EXPECT_EQ(Real(b, kslVar_on), s.on) << s.centre;
        }
        SetOf(obj::Match, kslVar_leadingPlayerIndex, 0);
        Step(b);
        EXPECT_EQ(Real(b, kslVar_on), 0) << "in view: it does not come on";
    });
}

}  // namespace defensive_block_test
