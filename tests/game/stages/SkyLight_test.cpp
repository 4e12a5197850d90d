// The sky's light and air: the sun's height, the wind band's draws from the
// shared generator and its surfaces, and the tint of clouds, tiles, wind
// and backgrounds.
#include <gtest/gtest.h>

#include "Graphics/Graphics_Surface.h"
#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/stages/Placed.h"
#include "match/GeneralUtilities.h"

namespace sky_light_test {

using gametest::Builtin;
using gametest::InGame;
using gametest::Placed;
using gametest::Step;
using namespace ksl;


int LiveSurfaces() {
    int n = 0;
    for (int id = 0; id < (1 << 16); ++id) n += Surface_Exists(id);
    return n;
}

// At the room's middle the sun stands at its placed height, at either edge
// 16 pixels lower, in between on a straight line.
TEST(Sun, SinksTowardTheRoomsEdges) {
    InGame("rPlayground", [](CInstance* self) {
        const double w = Real(self, kslVar_room_width);
        CInstance* sun = Placed(obj::Sun, w / 2, 40);
        EXPECT_EQ(Real(sun, kslVar_canvas), -1) << "no surface before its first drawing";
        EXPECT_EQ(Real(sun, kslVar_overrideDepth), -1) << "the parallax scenery's Create ran";
        const struct {
            double x, y;
        } cases[] = {{w / 2, 40}, {0, 56}, {w, 56}, {w / 4, 48}, {w * 3 / 4, 48}};
        for (const auto& c : cases) {
            Set(sun, kslVar_x, c.x);
            Step(sun);
            EXPECT_DOUBLE_EQ(Real(sun, kslVar_y), c.y) << c.x;
        }
    });
}

// Every unpaused step takes the numbers of ten patches from the shared
// generator whatever the detail setting, so after 100 steps it stands where
// it would at the other setting.
TEST(WindSurface, TakesTheSameNumbersAtEitherDetail) {
    InGame("rPlayground", [](CInstance*) {
        CInstance* wind = Placed(obj::WindSurface, 0, 0);
        EXPECT_EQ(gametest::Draws([&] { Step(wind); }), -1) << "more than 20 numbers a step";
        double next[2] = {};
        for (int i = 0; i < 2; ++i) {
            SetOf(obj::System, kslVar_detail, i == 0 ? 9000 : 9001);
            Builtin("random_set_seed", 11);
            for (int step = 0; step < 100; ++step) Step(wind);
            next[i] = Builtin("random", 1).Real();
        }
        EXPECT_EQ(next[0], next[1]);
        Set(wind, kslVar_type, Value("swirly"));
        Builtin("random_set_seed", 11);
        for (int step = 0; step < 100; ++step) Step(wind);
        EXPECT_EQ(Builtin("random", 1).Real(), next[0]) << "a swirly band takes as many";
    });
}

// A band that lost one of its two surfaces frees the other before making
// both anew, and is a "right" band again.
TEST(WindSurface, ALostSurfaceLeaksNone) {
    InGame("rPlayground", [](CInstance*) {
        CInstance* wind = Placed(obj::WindSurface, 0, 0);
        Set(wind, kslVar_type, Value("swirly"));
        const int live = LiveSurfaces();
        ASSERT_TRUE(Surface_Exists(Int(Real(wind, kslVar_canvas)))) << "no surface on this device";
        Builtin("surface_free", Get(wind, kslVar_canvasB));
        Step(wind);
        EXPECT_EQ(LiveSurfaces(), live);
        EXPECT_TRUE(Surface_Exists(Int(Real(wind, kslVar_canvas))));
        EXPECT_TRUE(Surface_Exists(Int(Real(wind, kslVar_canvasB))));
        EXPECT_TRUE(Same(Get(wind, kslVar_type), Value("right")));
        Event_Perform(wind, wind, EVENT_OTHER, OTHER_ROOM_END);
        EXPECT_EQ(LiveSurfaces(), live - 2) << "the room's end frees both";
    });
}

// In rSkyCenter the cloud tiles are gathered once each; a step tints every
// cloud and tile alike, a swirly band and the two backgrounds with the
// wind's tint, and leaves a "right" band as it is; paused, nothing changes.
TEST(DarkenClouds, TintsCloudsTilesWindAndBackgrounds) {
    gametest::Run run = gametest::RunGame(
        R"({"room": "rSkyCenter", "frames": 3, "instances": [{"object": "Match"}]})", {},
        [&](const sim::SimStep& s) {
            if (s.step != 2) return;
            CInstance* self = gametest::System();
            CInstance* darken = gametest::First(obj::DarkenClouds);
            ASSERT_NE(darken, nullptr);
            const double tiles = Real(darken, kslVar_tiles);
            const int n = Builtin("ds_list_size", tiles).Int();
            ASSERT_GT(n, 0) << "the cloud bank's tiles";
            for (int i = 0; i < n; ++i) {
                const double tile = Builtin("ds_list_find_value", tiles, i).Real();
                EXPECT_EQ(Builtin("ds_list_find_index", tiles, tile).Int(), i) << "each tile once";
            }
            CInstance* band = gametest::First(obj::WindSurface);
            ASSERT_NE(band, nullptr);
            const double alpha = Real(band, kslVar_image_alpha);
            CInstance* swirly = Placed(obj::WindSurface, 0, 0);
            Set(swirly, kslVar_type, Value("swirly"));
            Step(darken);
            const double clouds = RealOf(obj::CloudPoof, kslVar_image_blend);
            EXPECT_NE(clouds, 16777215);
            for (int32_t object : {obj::FakeCloudPoof, obj::NewCloudBlock, obj::DefensiveBlock}) {
                EXPECT_EQ(RealOf(object, kslVar_image_blend), clouds) << object;
            }
            EXPECT_EQ(Builtin("tile_get_blend", Builtin("ds_list_find_value", tiles, n - 1)).Real(), clouds);
            const double wind = Real(swirly, kslVar_image_blend);
            EXPECT_NE(wind, clouds);
            EXPECT_NEAR(Real(swirly, kslVar_image_alpha), 0.1, 1e-6);
            EXPECT_EQ(Real(self, kslVar_background_blend), wind);
            EXPECT_EQ(Get(self, kslVar_background_blend, At(1)).Real(), wind);
            EXPECT_EQ(Real(band, kslVar_image_alpha), alpha) << "a right band keeps its own";

            SetOf(obj::System, kslVar_frame, RealOf(obj::System, kslVar_frame) + 500);
            make(self, self, obj::PauseController);
            Step(darken);
            EXPECT_EQ(RealOf(obj::CloudPoof, kslVar_image_blend), clouds) << "paused";
            kill(self, self, obj::PauseController);
            kill(self, self, Id(swirly));
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

}  // namespace sky_light_test
