// The wilds' small living touches: the breathing foliage and drifting
// smoke backgrounds, the hanging plants' random looks, and the facade that
// hides while someone is inside.
#include <gtest/gtest.h>

#include <cmath>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "game/GameRun.h"
#include "game/stages/Placed.h"
#include "match/GeneralUtilities.h"

namespace wilds_ambience_test {

using gametest::Builtin;
using gametest::InGame;
using gametest::Placed;
using gametest::SetFrame;
using gametest::Step;
using gametest::Gone;
using namespace ksl;

double Slot(CInstance* self, const CompiledNameCell& var, int slot) { return Get(self, var, slot).Real(); }

// At frame 0 both foliage slots stand at y scale 1 and the smoke slot at x
// scale 0.8, centred on its start; later they breathe and drift, the smoke
// rising 2 px every other frame.
TEST(Warpers, BreatheAndDriftWithTheFrame) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* foliage = Placed(obj::BGFolliageWarper, 0, 0);
        Set(self, kslVar_background_x, 40, 5);
        Set(self, kslVar_background_y, 30, 5);
        CInstance* smoke = Placed(obj::SmokeWarper, 0, 0);
        const double width = Slot(self, kslVar_background_width, 5);
        const struct {
            double f;
        } frames[] = {{0}, {1}, {47}, {300}};
        double y = 30;
        for (const auto& c : frames) {
            SetFrame(c.f);
            Step(foliage);
            Step(smoke);
            EXPECT_NEAR(Slot(self, kslVar_background_yscale, 0), 1 + 0.1 * std::sin(c.f / 30) / 3.14, 1e-6) << c.f;
            EXPECT_NEAR(Slot(self, kslVar_background_yscale, 1), 1 + 0.1 * std::sin(c.f / 54) / 3.14, 1e-6) << c.f;
            const double scale = 0.8 + 0.2 * std::sin(c.f / 30) / 3.14;
            EXPECT_NEAR(Slot(self, kslVar_background_xscale, 5), scale, 1e-6) << c.f;
            EXPECT_NEAR(Slot(self, kslVar_background_x, 5),
                        40 - (scale * width - width) * 0.5 + 8 * std::sin(c.f / 40) / 3.14, 1e-4)
                << c.f;
            if (std::fmod(c.f, 2) == 0) y -= 2;
            EXPECT_EQ(Slot(self, kslVar_background_y, 5), y) << c.f;
        }
        Gone(foliage);
        Gone(smoke);
    });
}

// Each plant draws its frame, x mirror, y mirror and speed from the shared
// generator in that order; two made together differ; paused, they hold.
TEST(Mistletoe, DrawsFrameMirrorsAndSpeedInOrder) {
    InGame("rPlayground", [](CInstance* self) {
        for (int32_t object : {obj::Mistletoe, obj::LeavesBunch}) {
            Builtin("random_set_seed", 7);
            const double frames = Builtin("sprite_get_number", object == obj::Mistletoe ? spr::sMistletoe
                                                                                       : spr::sLeavesBunch)
                                      .Real();
            double expected[2][4];
            for (auto& e : expected) {
                e[0] = Call(kslFunc_irandom, self, self, frames).Real();
                e[1] = Call(kslFunc_choose, self, self, -1, 1).Real();
                e[2] = Call(kslFunc_choose, self, self, -1, 1).Real();
                e[3] = 0.15 + Call(kslFunc_random, self, self, 0.05).Real();
            }
            Builtin("random_set_seed", 7);
            CInstance* plants[2] = {Placed(object, 50, 50), Placed(object, 80, 50)};
            for (int i = 0; i < 2; ++i) {
                CInstance* p = plants[i];
                // The draw may give image_number itself, kept as drawn (it shows frame 0).
                EXPECT_EQ(Real(p, kslVar_image_index), expected[i][0]) << i;
                EXPECT_EQ(Real(p, kslVar_image_xscale), expected[i][1]) << i;
                EXPECT_EQ(Real(p, kslVar_image_yscale), expected[i][2]) << i;
                EXPECT_NEAR(Real(p, kslVar_imageSpeed), expected[i][3], 1e-12) << i;
                Step(p);
                EXPECT_NEAR(Real(p, kslVar_image_speed), expected[i][3], 1e-6) << i;
            }
            make(self, self, obj::PauseController);
            Step(plants[0]);
            EXPECT_EQ(Real(plants[0], kslVar_image_speed), 0) << "paused";
            killEvery(self, self, obj::PauseController);
            for (CInstance* p : plants) Gone(p);
        }
    });
}

// A fencer's contact keeps the facade's tile layer hidden through the
// next two steps; it shows in the third. A shut door hides nothing, an
// opening one does. A facade sharing the depth of a touched one keeps the
// layer hidden when it steps after it.
TEST(HideFacade, HidesWhileTouched) {
    InGame("rPlayground", [](CInstance* self) {
        constexpr double kDepth = 1000123;
        const double tile = Builtin("tile_add", bg::bgWildsTiles, 0, 0, 8, 8, 100, 100, kDepth).Real();
        CInstance* a = Placed(obj::HideFacade, 90, 90);
        CInstance* b = Placed(obj::HideFacade, 200, 90);
        Set(a, kslVar_depth, kDepth);
        Set(b, kslVar_depth, kDepth + 1);  // a layer of its own until the shared case
        auto shown = [&] { return Builtin("tile_get_visible", tile).True(); };
        auto steps = [&] {
            Step(a);
            Step(b);
        };
        CInstance* man = RunningRoom->CreateInstance(100, 100, obj::Man);
        steps();
        EXPECT_TRUE(shown());
        Event_Perform(a, man, EVENT_COLLISION, obj::Man);
        for (bool expected : {false, false, true, true}) {
            steps();
            EXPECT_EQ(shown(), expected);
        }
        // b re-shows the shared layer after a hid it, then hides it for a.
        Set(b, kslVar_depth, kDepth);
        Event_Perform(a, man, EVENT_COLLISION, obj::Man);
        Step(a);
        Step(b);
        EXPECT_FALSE(shown()) << "b shows its layer, then hides it for a";
        Gone(man);
        for (int i = 0; i < 3; ++i) steps();
        ASSERT_TRUE(shown());

        CInstance* door = RunningRoom->CreateInstance(100, 100, obj::Doorway);
        for (double opening : {3.0, 0.0}) {
            Set(door, kslVar_opening, opening);
            Event_Perform(a, door, EVENT_COLLISION, obj::Doorway);
            steps();
            EXPECT_EQ(shown(), opening == 3) << opening;
            for (int i = 0; i < 3; ++i) steps();
        }
        Gone(door);
        Gone(a);
        Gone(b);
    });
}

}  // namespace wilds_ambience_test
