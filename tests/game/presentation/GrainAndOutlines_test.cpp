// The persistent overlays and the frame exporter through the runner's
// core: the grain's surfaces, passes, pause and release, the fencers'
// halo, a series of screenshots, and a device lost in the middle of it
// all.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Graphics_API/NullDevice.h"
#include "Platform/Random.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"

void ksl_Object_BackgroundObject_Other_3(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using namespace ksl;

bool SurfaceExists(double id) { return Builtin("surface_exists", id).True(); }

// The grain's four surfaces: the three images and the final one.
std::vector<double> GrainSurfaces() {
    CInstance* grain = First(obj::BackgroundObject);
    std::vector<double> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(Get(grain, kslVar_square, i).Real());
    ids.push_back(Real(grain, kslVar_finalSurface));
    return ids;
}

int Existing(const std::vector<double>& ids) {
    int n = 0;
    for (double id : ids) n += SurfaceExists(id);
    return n;
}

// All four surfaces are made in the first step, before the first Draw;
// a frame draws 30 scribbles when its pass runs and then the three images
// into the final one and that onto the view, so 34 or 4 surface draws;
// passes come 1 to 3 frames apart; while paused none runs.
TEST(BackgroundObject, SurfacesPassesAndPause) {
    BuiltinSpy spy({"draw_surface_ext"});
    std::vector<int> draws, existing;
    RunGame("{\"room\": \"rPlayground\", \"frames\": 40}",
            [&] {
                existing.push_back(Existing(GrainSurfaces()));
                spy.Install();
            },
            [&](const sim::SimStep& s) {
                existing.push_back(Existing(GrainSurfaces()));
                draws.push_back(spy.Count("draw_surface_ext"));
                spy.calls.clear();
                if (s.step == 19) make(System(), System(), obj::PauseController);
            });
    EXPECT_EQ(existing[0], 0) << "none before its first Begin Step";
    EXPECT_EQ(existing[1], 4);
    int since = 0, passes = 0;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(draws[i] == 34 || draws[i] == 4) << i << ": " << draws[i];
        if (draws[i] == 34) {
            if (passes++ > 0) EXPECT_LE(since, 2) << "frames between passes";
            since = 0;
        } else {
            ++since;
        }
    }
    EXPECT_GE(passes, 6);
    for (int i = 21; i < 40; ++i) EXPECT_EQ(draws[i], 4) << "paused, frame " << i;
}

// Game End and the instance's end both free all four.
TEST(BackgroundObject, GameEndAndDestroyFreeTheSurfaces) {
    InGame("", [](CInstance* self) {
        CInstance* grain = First(obj::BackgroundObject);
        for (With w(self, self, Id(grain)); w.Next();) Call(kslFunc_event_perform, self, self, 3, 1);  // Begin Step
        std::vector<double> ids = GrainSurfaces();
        EXPECT_EQ(Existing(ids), 4);
        ksl_Object_BackgroundObject_Other_3(grain, grain);
        EXPECT_EQ(Existing(ids), 0);
        for (With w(self, self, Id(grain)); w.Next();) Call(kslFunc_event_perform, self, self, 3, 1);
        ids = GrainSurfaces();
        EXPECT_EQ(Existing(ids), 4);
        kill(self, self, obj::BackgroundObject);
        EXPECT_EQ(Existing(ids), 0);
    });
}

// The halo: each body drawn black four times, a pixel right, up, left and
// down, into the canvas, which goes onto the view at a tenth; after a
// frame with a sword in hand it stands one depth behind it.
TEST(PlayerOutlines, FourShiftedBodiesAtATenth) {
    BuiltinSpy spy({"draw_sprite_ext", "draw_set_alpha", "draw_surface"});
    std::vector<std::string> calls;
    double body[2] = {0, 0}, left = 0, top = 0, canvas = -1, depth = 0, swordDepth = 0;
    RunGame(Playground(2, {Floor(160), Put("YellowPlayer", 100, 160)}), {}, [&](const sim::SimStep& s) {
        if (s.step == 0) {
            CInstance* flesh = Instance_FindById(Int(RealOf(obj::YellowPlayer, kslVar_flesh)));
            body[0] = flesh->x;
            body[1] = flesh->y;
            left = Get(System(), kslVar_view_xview, 0).Real();
            top = Get(System(), kslVar_view_yview, 0).Real();
            canvas = RealOf(obj::PlayerOutlines, kslVar_canvas);
            spy.Install();
        } else {
            calls = spy.calls;
            spy.Remove();
            depth = RealOf(obj::PlayerOutlines, kslVar_depth);
            swordDepth = RealOf(obj::HeldWeapon, kslVar_depth);
        }
    });
    std::vector<std::array<double, 2>> black;
    size_t canvasAt = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        double x, y, a;
        int sprite, image, colour;
        if (std::sscanf(calls[i].c_str(), "draw_sprite_ext %d %d %lf %lf %*f %*f %lf %d", &sprite, &image, &x, &y, &a,
                        &colour) == 6 &&
            colour == 0) {
            black.push_back({x, y});
        }
        if (calls[i] == "draw_surface " + Number(canvas) + " " + Number(left) + " " + Number(top)) canvasAt = i;
    }
    const double dx[] = {1, 0, -1, 0}, dy[] = {0, -1, 0, 1};
    ASSERT_EQ(black.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(black[i][0], body[0] + dx[i] - left, 1e-6) << i;
        EXPECT_NEAR(black[i][1], body[1] + dy[i] - top, 1e-6) << i;
    }
    ASSERT_GT(canvasAt, 0u) << "the canvas at the view's corner";
    EXPECT_EQ(calls[canvasAt - 1], "draw_set_alpha 0.1");
    EXPECT_EQ(calls[canvasAt + 1], "draw_set_alpha 1");
    EXPECT_EQ(depth, swordDepth + 1);
}

// Made when the game's frame is 5, the exporter saves image 0 at frame 8,
// then one every 4 frames, into its own folder, and ends with image 60.
TEST(FrameExporter, SixtyOneImagesFourFramesApart) {
    BuiltinSpy spy({"screen_save"});
    std::vector<double> frames;  // the game's frame at each save
    std::vector<int> alive;
    RunGame("{\"room\": \"rPlayground\", \"frames\": 260}", {}, [&](const sim::SimStep&) {
        double frame = SystemVar(kslVar_frame);
        if (frame == 5) {
            make(System(), System(), obj::FrameExporter);
            spy.Install();
        }
        while (frames.size() < spy.calls.size()) frames.push_back(frame);
        alive.push_back(Builtin("instance_number", obj::FrameExporter).Int());
    });
    ASSERT_EQ(spy.calls.size(), 61u);
    std::string name = spy.calls[0].substr(std::string("screen_save ").size());
    ASSERT_EQ(name.rfind("anim_", 0), 0u) << name;
    std::string folder = name.substr(0, name.find('/'));
    for (size_t k = 0; k < 61; ++k) {
        EXPECT_EQ(spy.calls[k], "screen_save " + folder + "/" + std::to_string(k) + ".png");
        EXPECT_EQ(frames[k], 8 + 4 * k) << k;
    }
    EXPECT_EQ(alive.back(), 0) << "ended with its last image";
}

// A device lost in a frame with the grain, the halo, blood and a blood
// surface: nothing fails, every surface is back by the next frame's end,
// and the generator stands where it would without the loss.
TEST(DeviceLoss, EveryoneRecovers) {
    auto run = [](bool lose) {
        std::array<uint32_t, 17> state{};
        int missing = -1, lost = -1;
        gametest::Run r = RunGame(
            Playground(8, {Floor(160), Put("YellowPlayer", 100, 160),
                           Put("BloodSurface", 0, 170, "\"image_xscale\": 12.5, \"image_yscale\": 0.5"),
                           Put("o_blood", 200, 150, "\"hspeed\": 0")}),
            {},
            [&](const sim::SimStep& s) {
                NullDevice* device = NullDevice_Current();
                ASSERT_NE(device, nullptr);
                if (s.step == 3) device->cooperativeLevel = lose ? GFXERR_DEVICENOTRESET : GFX_OK;
                if (s.step == 3) lost = static_cast<int>(device->stats.resets);
                if (s.step == 4) {
                    device->cooperativeLevel = GFX_OK;
                    lost = static_cast<int>(device->stats.resets) - lost;
                }
                if (s.step == 5) {
                    std::vector<double> ids = GrainSurfaces();
                    ids.push_back(RealOf(obj::PlayerOutlines, kslVar_canvas));
                    ids.push_back(RealOf(obj::BloodSurface, kslVar_blood));
                    missing = static_cast<int>(ids.size()) - Existing(ids);
                }
                if (s.step == 7) Random_GetState(state.data(), &state[16]);
            });
        EXPECT_EQ(r.code, 0) << r.error;
        EXPECT_EQ(missing, 0) << (lose ? "after the loss" : "without it");
        EXPECT_EQ(lost, lose ? 1 : 0) << "device resets";
        return state;
    };
    EXPECT_EQ(run(true), run(false));
}

}  // namespace
