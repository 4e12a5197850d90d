// The short-lived effects, the parallax objects and the test drop through
// the runner's core: what blood drops paint and when they may not, the
// parallax reference's background, the old light's jitter, the trail's
// fading, the wound splash's life, and the drop held, thrown and spun by
// the mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Graphics/Graphics_Surface.h"
#include "Object/Instance_Main.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "support/BuildPaths.h"
#include "support/PushedInput.h"
#include "support/WindowChoice.h"

void ksl_Object_o_blood_Collision_189(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using namespace ksl;


// A drop paints one segment a step into the blood surface while it passes
// through it, three in all, in its colour: from where it was to 4 pixels
// above where it is, in the surface's coordinates (its top at 176).
TEST(BloodDrop, PaintsThreeSegmentsIntoTheSurface) {
    BuiltinSpy spy({"surface_set_target", "draw_line_width", "surface_reset_target", "draw_set_colour"});
    double blood = -1;
    std::vector<std::vector<double>> at;  // the drop's x, y, xprevious, yprevious after each step
    RunGame(Playground(18, {Put("BloodSurface", 0, 176, "\"image_xscale\": 12.5, \"image_yscale\": 0.75"),
                            Put("o_blood", 200, 150, "\"hspeed\": 0, \"image_blend\": 255")}),
            [&] {
                blood = RealOf(obj::BloodSurface, kslVar_blood);
                spy.Install();
            },
            [&](const sim::SimStep&) {
                CInstance* d = First(obj::o_blood);
                at.push_back(d ? std::vector<double>{d->x, d->y, d->xprevious, d->yprevious} : std::vector<double>{});
            });
    std::string target = "surface_set_target " + Number(blood);
    std::vector<std::string> painted;
    for (size_t i = 0; i + 3 < spy.calls.size(); ++i) {
        if (spy.calls[i] != target) continue;
        EXPECT_EQ(spy.calls[i + 1], "draw_set_colour 255");
        painted.push_back(spy.calls[i + 2]);
        EXPECT_EQ(spy.calls[i + 3], "surface_reset_target");
    }
    ASSERT_EQ(painted.size(), 3u);
    ASSERT_EQ(at.size(), 18u);
    EXPECT_TRUE(at[17].empty()) << "gone with its third segment";
    auto line = [](double x1, double y1, double x2, double y2) {
        char text[160];
        std::snprintf(text, sizeof text, "draw_line_width %.10g %.10g %.10g %.10g 1.5", x1, y1, x2, y2);
        return std::string(text);
    };
    for (size_t k = 0; k < 2; ++k) {
        const std::vector<double>& d = at[15 + k];
        EXPECT_EQ(painted[k], line(d[2], d[3] - 176, d[0], d[1] - 4 - 176)) << k;
    }
    // The third starts where the second step left the drop.
    double x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(painted[2].c_str(), "draw_line_width %lf %lf %lf %lf", &x1, &y1, &x2, &y2), 4);
    EXPECT_FLOAT_EQ(x1, at[16][0]);
    EXPECT_FLOAT_EQ(y1, at[16][1] - 176);
    EXPECT_GT(y2, y1 - 4) << "down toward 4 pixels above the drop";
}

// A drop in a blood surface whose drawing surface the renderer lost paints
// nothing and leaves the caller's target where it was; it still counts the
// contact.
TEST(BloodDrop, ALostSurfaceGetsNothingAndTheTargetStays) {
    InGame("rPlayground", [](CInstance* self) {
        double rect = Call(kslFunc_instance_create, self, self, 0, 176, obj::BloodSurface).Real();
        double drop = Call(kslFunc_instance_create, self, self, 10, 180, obj::o_blood).Real();
        Builtin("surface_free", RealOf(rect, kslVar_blood));
        int own = Surface_Create(8, 8, -1);
        ASSERT_TRUE(Surface_SetTarget(0, own));
        ksl_Object_o_blood_Collision_189(Instance_FindById(Int(drop)), Instance_FindById(Int(rect)));
        EXPECT_TRUE(Surface_ResetTarget()) << "the caller's target was taken off the stack";
        EXPECT_EQ(RealOf(rect, kslVar_active), 60);
        EXPECT_EQ(RealOf(drop, kslVar_life), 2);
        Surface_Free(own, false);
    });
}

// A reference writes its x into the offset of the background it names
// every step; with -1 it moves none.
TEST(BackgroundParallaxReference, DrivesTheBackgroundItNames) {
    struct Case {
        double index;
        std::vector<double> offsets;  // backgrounds 0 and 1 after a step
    } const cases[] = {{-1, {0, 0}}, {0, {123, 0}}, {1, {0, 123}}};
    for (const Case& c : cases) {
        std::vector<double> offsets;
        RunGame(Playground(1, {Put("BackgroundParallaxReference", 123, 40, "\"backgroundIndex\": " + Number(c.index))}),
                {}, [&](const sim::SimStep&) {
                    for (int i : {0, 1}) offsets.push_back(Get(System(), kslVar_background_x, i).Real());
                });
        EXPECT_EQ(offsets, c.offsets) << c.index;
        EXPECT_EQ(RealOf(obj::BackgroundParallaxReference, kslVar_overrideDepth), 0) << "gone with the run";
    }
}

// The old light jitters within 2 pixels until its first alarm 0, two
// steps on, then within 1, rolled anew every 3 steps; it shines in a warm
// hue at alpha 0.35; its dying roll comes 600 to 3600 steps on.
TEST(OLDLIFGHT, JittersWithinTwoThenOne) {
    std::vector<std::vector<double>> seen;  // x and y offset, alarm 1 after each step
    double firstX = 0, firstY = 0, dying = 0;
    RunGame(Playground(12, {Put("OLDLIFGHT", 100, 100)}),
            [&] {
                CInstance* light = First(obj::OLDLIFGHT);
                firstX = Real(light, kslVar_xOffset);
                firstY = Real(light, kslVar_yOffset);
                dying = Get(light, kslVar_alarm, 1).Real();
            },
            [&](const sim::SimStep&) {
                CInstance* light = First(obj::OLDLIFGHT);
                seen.push_back({Real(light, kslVar_xOffset), Real(light, kslVar_yOffset), Real(light, kslVar_image_alpha)});
            });
    EXPECT_TRUE(std::fabs(firstX) <= 2 && std::fabs(firstY) <= 2);
    EXPECT_GE(dying, 600);
    EXPECT_LE(dying, 3600);
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen[0][0], firstX) << "unchanged until alarm 0";
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_LE(std::fabs(seen[i][0]), 1) << i;
        EXPECT_LE(std::fabs(seen[i][1]), 1) << i;
        EXPECT_FLOAT_EQ(seen[i][2], 0.35f);
        // Re-rolled at steps 1, 4, 7, 10 only.
        if (i % 3 != 1) EXPECT_EQ(seen[i][0], seen[i - 1][0]) << i;
    }
}

// A wound's splash plays its 12 frames in 20 steps and ends with them;
// a trail is gone in its fourth step.
TEST(ShortLives, SplashAndTrail) {
    std::vector<int> splashes, trails;
    RunGame(Playground(21, {Put("BloodEffect", 100, 100), Put("Trail", 100, 100, "\"sprite_index\": {\"sprite\": \"sDrop\"}")}),
            {}, [&](const sim::SimStep&) {
                splashes.push_back(InstanceCount(obj::BloodEffect));
                trails.push_back(InstanceCount(obj::Trail));
            });
    EXPECT_EQ(splashes[18], 1);
    EXPECT_EQ(splashes[19], 0) << "its 20th step ends the animation";
    EXPECT_EQ(std::vector<int>(trails.begin(), trails.begin() + 4), (std::vector<int>{1, 1, 1, 0}));
}

// In a window, the drop follows the mouse while the left button is held,
// takes the mouse's last movement as its speed when released, and spins by
// 10 degrees a step more for each right click, losing 3 % of it a step.
TEST(NewDrop, HeldThrownAndSpunByTheMouse) {
    ChecksTheWindow();
    std::vector<std::vector<double>> seen;  // x, y, hspd, vspd, angleSpeed, frameAngle after each step
    double left = 0;
    auto press = [](Uint32 type, int x, int y, Uint8 button) {
        // Window pixels: the 320 x 200 view fills the window at 3 times.
        pushed::Mouse(SDL_MOUSEMOTION, x * 3, y * 3);
        if (type) pushed::Mouse(type, x * 3, y * 3, button);
    };
    RunGame(
        Playground(7, {Put("NewDrop", 100, 40)}), [] { pushed::StartInput(); },
        [&](const sim::SimStep& s) {
            CInstance* d = First(obj::NewDrop);
            left = Get(System(), kslVar_view_xview, 0).Real();
            seen.push_back({Real(d, kslVar_x), Real(d, kslVar_y), Real(d, kslVar_hspd), Real(d, kslVar_vspd),
                            Real(d, kslVar_angleSpeed), Real(d, kslVar_frameAngle)});
            if (s.step == 0) press(SDL_MOUSEBUTTONDOWN, 60, 50, SDL_BUTTON_LEFT);
            if (s.step == 1) press(0, 64, 53, 0);
            if (s.step == 2) press(SDL_MOUSEBUTTONUP, 70, 55, SDL_BUTTON_LEFT);
            if (s.step == 3) press(SDL_MOUSEBUTTONDOWN, 70, 55, SDL_BUTTON_RIGHT);
            if (s.step == 4) press(SDL_MOUSEBUTTONUP, 70, 55, SDL_BUTTON_RIGHT);
        },
        {.window = true});
    ASSERT_EQ(seen.size(), 7u);
    // The mouse in the room: the view's left edge plus the window's pixels.
    EXPECT_EQ(std::vector<double>(seen[1].begin(), seen[1].begin() + 4), (std::vector<double>{left + 60, 50, 0, 0}))
        << "on the mouse, without speed";
    EXPECT_EQ(std::vector<double>(seen[2].begin(), seen[2].begin() + 4), (std::vector<double>{left + 64, 53, 0, 0}));
    // Released: the movement since the previous step (6, 2), gravity on
    // it, at most 5 either way.
    EXPECT_EQ(seen[3][0], left + 70);
    EXPECT_EQ(seen[3][2], 5);
    EXPECT_NEAR(seen[3][3], 2 + 0.33, 1e-6);
    EXPECT_EQ(seen[3][4], 0) << "no spin yet";
    EXPECT_NEAR(seen[4][4], 10 * 0.97, 1e-9) << "a right click adds 10, the step keeps 97 %";
    EXPECT_NEAR(seen[4][5], 10, 1e-9);
    EXPECT_NEAR(seen[5][4], 10 * 0.97 * 0.97, 1e-9);
}

// The glass scenario's bounces: one glass sound, whichever of the three,
// in the step of the one bounce faster than 2, none in the others.
TEST(GlassFragment, OnlyAFastBounceSounds) {
    std::ifstream in(FixturesDir() + "/sim/glass-shards.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<int> sounds;
    gametest::Run run = RunGame(text.str(), {}, [&](const sim::SimStep&) {
        int n = 0;
        for (const std::string& line : *g_StandInLog) {
            for (double glass : {snd::sndGlassBounce1, snd::sndGlassBounce2, snd::sndGlassBounce3}) {
                n += line == "playSoundAtLoopEffect " + std::to_string(static_cast<int>(glass));
            }
        }
        sounds.push_back(n);
    });
    ASSERT_EQ(run.code, 0) << run.error;
    // Counts so far after each step: the first bounce (step 2) is silent.
    EXPECT_EQ(sounds[9], 0);
    EXPECT_EQ(sounds[10], 1);
    EXPECT_EQ(sounds.back(), 1);
}

}  // namespace
