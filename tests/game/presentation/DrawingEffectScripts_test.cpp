// The drawing-effect scripts: what they make and what they ask of the
// drawing built-ins, and, drawn in a window, what they put on a surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SurfacePixels.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DrawingEffectScripts.h"
#include "support/WindowChoice.h"

namespace {

using gametest::Builtin;
using gametest::BuiltinSpy;
using gametest::First;
using gametest::InstanceCount;
using gametest::Pixels;
using namespace ksl;


constexpr uint32_t kEngineWhite = 0xFFFFFF, kEngineRed = 0x0000FF;  // engine colours (red lowest)

// The text drawn plainly, or outlined, on a cleared surface in fMenu.
Pixels DrawText(CInstance* self, bool outlined) {
    double surface = Builtin("surface_create", 96, 48).Real();
    Builtin("surface_set_target", surface);
    Builtin("draw_clear_alpha", 0, 0);
    drawSetNormal(self, self);
    Builtin("draw_set_font", fnt::fMenu);
    if (outlined) {
        drawTextXYXScaleYScaleAngleColorOutlinecolor(self, self, "Ab", 20, 10, 1, 1, 0, kEngineWhite, kEngineRed);
    } else {
        Builtin("draw_text_ext_transformed", 20, 10, "Ab", -1, 320, 1, 1, 0);
    }
    Builtin("surface_reset_target");
    Pixels pixels = gametest::ReadSurface(static_cast<int>(surface));
    Builtin("surface_free", surface);
    return pixels;
}

// Four copies in the outline colour one pixel right, up, left and down,
// then the text in its colour over them: the outlined text covers the
// plain text's box grown by one pixel, and the plain text's white pixels
// stay white.
TEST(OutlinedText, OutlineAroundTheTextInItsColour) {
    ChecksTheWindow();
    Pixels plain, outlined;
    gametest::Run run = gametest::RunGame(
        "{\"frames\": 1}",
        [&] {
            CInstance* self = gametest::System();
            plain = DrawText(self, false);
            outlined = DrawText(self, true);
        },
        {}, {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(plain.width, 96) << "the surfaces could not be read";
    auto drawn = [](uint32_t c) { return Pixels::Alpha(c) > 0; };
    std::vector<int> box = plain.Box(drawn);
    ASSERT_GE(box[0], 0) << "the plain text drew nothing";
    EXPECT_EQ(outlined.Box(drawn), (std::vector<int>{box[0] - 1, box[1] - 1, box[2] + 1, box[3] + 1}));
    int red = 0;
    for (size_t i = 0; i < plain.p.size(); ++i) {
        if (plain.p[i] == 0xFFFFFFFFu) EXPECT_EQ(outlined.p[i], 0xFFFFFFFFu) << i % 96 << "," << i / 96;
        red += outlined.p[i] == 0xFFFF0000u;  // red opaque, as the device holds it
    }
    EXPECT_GT(red, 0) << "no pixel in the outline colour";
}


// No more than 76 drops: the 76th is made, the 77th refused; a drop leaves
// with the script's speeds, not its Create's, and in the colour.
TEST(BleedAtPosColor, SeventySixDropsAtMost) {
    gametest::InGame("rPlayground", [](CInstance* self) {
        for (int i = 0; i < 75; ++i) Call(kslFunc_instance_create, self, self, 100, 50, obj::o_blood);
        double drop = bleed_at_pos_color(self, self, 120, 60, 255);
        ASSERT_GE(drop, 0);
        EXPECT_EQ(InstanceCount(obj::o_blood), 76);
        EXPECT_EQ(bleed_at_pos_color(self, self, 120, 60, 255), -1);
        EXPECT_EQ(InstanceCount(obj::o_blood), 76);
        double h = RealOf(drop, kslVar_hspeed), v = RealOf(drop, kslVar_vspeed);
        EXPECT_TRUE(h >= -3 && h < 3) << h;
        EXPECT_TRUE(v >= -0.5 && v < 1.0 / 6) << v;
        EXPECT_EQ(RealOf(drop, kslVar_image_blend), 255);
        EXPECT_EQ(RealOf(drop, kslVar_x), 120);
    });
}

// A dust grain from the dust system's emitter across 8 pixels at y; a
// flame (with its chance) from the torch emitter around the point; none
// without Particles.
TEST(ParticleBursts, DustAndFlamesFromTheirEmitters) {
    gametest::Run run = gametest::RunGame("{\"frames\": 1}", [] {
        CInstance* self = gametest::System();
        // The torch system is made first: system 0 holds the flames, 1 the dust.
        const std::vector<Particle>& flames = gametest::LiveParticles(0);
        const std::vector<Particle>& dust = gametest::LiveParticles(1);
        ASSERT_TRUE(ParticleSystem_Exists(0) && ParticleSystem_Exists(1));
        const size_t dustBefore = dust.size(), flamesBefore = flames.size();
        makeDustAt(self, self, 100, 50);
        ASSERT_EQ(dust.size(), dustBefore + 1);
        const Particle& grain = dust.back();
        EXPECT_TRUE(grain.x >= 96 && grain.x <= 104) << grain.x;
        EXPECT_EQ(grain.y, 50);
        const ParticleEmitter& region = ParticleSystem_Get(1)->emitters.at(0);
        EXPECT_EQ(std::vector<float>({region.xmin, region.xmax, region.ymin, region.ymax}),
                  (std::vector<float>{96, 104, 50, 50}));
        EXPECT_EQ(region.shape, PS_SHAPE_ELLIPSE);
        EXPECT_EQ(region.distribution, PS_DISTR_LINEAR);

        for (int i = 0; i < 400; ++i) flameAt(self, self, 30, 40);
        const size_t made = flames.size() - flamesBefore;
        EXPECT_GT(made, 400 * 0.15 - 30);
        EXPECT_LT(made, 400 * 0.15 + 30);
        for (size_t i = flamesBefore; i < flames.size(); ++i) {
            const Particle& p = flames[i];
            EXPECT_LE((p.x - 30) * (p.x - 30) + (p.y - 40) * (p.y - 40), 1.0f) << "inside the ellipse around the point";
        }

        kill(self, self, obj::Particles);
        EXPECT_FALSE(ParticleSystem_Exists(0));
        EXPECT_FALSE(ParticleSystem_Exists(1));
        makeDustAt(self, self, 100, 50);
        flameAt(self, self, 30, 40);
        EXPECT_FALSE(ParticleSystem_Exists(0) || ParticleSystem_Exists(1)) << "nothing made without Particles";
    });
    ASSERT_EQ(run.code, 0) << run.error;
}

// One flash at a time: a second flash_screen replaces the first. A flash
// made before the step phase is drawn in exactly one frame.
TEST(FlashScreen, ReplacesARunningFlashAndShowsForOneFrame) {
    BuiltinSpy spy({"draw_rectangle_colour"});
    double first = -1, second = -1;
    std::vector<int> flashes;
    std::string view;  // the rectangle's corners by view 0 in the frame it shows
    gametest::Run run = gametest::RunGame("{\"room\": \"rPlayground\", \"frames\": 3}", [&] {
        spy.Install();
        CInstance* self = gametest::System();
        flash_screen(self, self);
        first = Id(First(obj::Flash));
        flash_screen(self, self);
        second = Id(First(obj::Flash));
        EXPECT_EQ(InstanceCount(obj::Flash), 1);
    }, [&](const sim::SimStep& s) {
        flashes.push_back(InstanceCount(obj::Flash));
        if (s.step == 0) {
            CInstance* self = gametest::System();
            double x = Get(self, kslVar_view_xview, 0).Real(), y = Get(self, kslVar_view_yview, 0).Real();
            view = gametest::Number(x - 1) + " " + gametest::Number(y - 1) + " " + gametest::Number(x + 321) + " " +
                   gametest::Number(y + 201);
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_NE(first, second);
    EXPECT_EQ(flashes, (std::vector<int>{1, 0, 0})) << "gone in its second step";
    // View 0 with a pixel to spare all round.
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"draw_rectangle_colour " + view +
                                                   " 16777215 16777215 16777215 16777215 0"}));
}

// The four forms of the caller's sprite elsewhere, each with the one
// property it replaces.
TEST(DrawSelfAt, EachReplacesItsOneProperty) {
    BuiltinSpy spy({"draw_sprite_ext"});
    gametest::InGame("", [&](CInstance* self) {
        spy.Install();
        Set(self, kslVar_sprite_index, spr::sDrop);
        Set(self, kslVar_image_index, 0);
        Set(self, kslVar_image_xscale, 2);
        Set(self, kslVar_image_yscale, 3);
        Set(self, kslVar_image_angle, 45);
        Set(self, kslVar_image_blend, 255);
        Set(self, kslVar_image_alpha, 0.5);
        draw_self_at(self, self, 10, 20);
        draw_self_at_blend(self, self, 10, 20, 65280);
        draw_self_at_xyangle(self, self, 10, 20, 90);
        draw_other_at(self, self, spr::sSword, 10, 20);
        spy.Remove();  // the room's own drawing follows
    });
    std::string drop = std::to_string(spr::sDrop), sword = std::to_string(spr::sSword);
    EXPECT_EQ(spy.calls, (std::vector<std::string>{
                             "draw_sprite_ext " + drop + " 0 10 20 2 3 45 255 0.5",
                             "draw_sprite_ext " + drop + " 0 10 20 2 3 45 65280 0.5",
                             "draw_sprite_ext " + drop + " 0 10 20 2 3 90 255 0.5",
                             "draw_sprite_ext " + sword + " 0 10 20 2 3 45 16777215 0.5",
                         }));
}

// Links one sprite height apart from the start, the last before the end.
TEST(DrawChain, LinksUpToTheEndPoint) {
    BuiltinSpy spy({"draw_sprite"});
    struct Case {
        double length;
        bool mini;
        int links;
    };
    std::vector<Case> cases;
    gametest::InGame("", [&](CInstance* self) {
        spy.Install();
        double step = Builtin("sprite_get_height", spr::sChainLink).Real();
        double mini = Builtin("sprite_get_height", spr::sMiniChain).Real();
        ASSERT_GT(step, 0);
        cases = {{0, false, 0}, {step * 0.5, false, 1}, {step, false, 1}, {step * 3.5, false, 4}, {mini * 2, true, 2}};
        for (const Case& c : cases) {
            spy.calls.clear();
            drawChainXYXY(self, self, 10, 10, 10, 10 + c.length, c.mini);
            EXPECT_EQ(static_cast<int>(spy.calls.size()), c.links) << c.length << (c.mini ? " mini" : "");
            if (!spy.calls.empty()) {
                std::string sprite = std::to_string(c.mini ? spr::sMiniChain : spr::sChainLink);
                EXPECT_EQ(spy.calls[0], "draw_sprite " + sprite + " 0 10 10");
            }
        }
    });
    EXPECT_EQ(cases.size(), 5u);
}

// Five text draws, a pixel right, up, left and down in the outline colour,
// the last in the main colour on the point.
TEST(OutlinedText, FiveDrawsTheLastInTheColour) {
    BuiltinSpy spy({"draw_set_colour", "draw_text_ext_transformed"});
    gametest::InGame("", [&](CInstance* self) {
        spy.Install();
        drawTextXYXScaleYScaleAngleColorOutlinecolor(self, self, "Hi", 50, 60, 2, 3, 10, 255, 128);
        spy.Remove();
    });
    std::vector<std::string> expected;
    const int offsets[5][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        expected.push_back(i < 4 ? "draw_set_colour 128" : "draw_set_colour 255");
        expected.push_back("draw_text_ext_transformed " + std::to_string(50 + offsets[i][0]) + " " +
                           std::to_string(60 + offsets[i][1]) + " Hi -1 320 2 3 10");
    }
    EXPECT_EQ(spy.calls, expected);
}

// A runner for each fencer missing: yellow from the right edge leftward,
// orange from the left edge rightward, on the view's bottom edge (the view
// at the room's left).
TEST(DrawSpawnTimer, RunnersForMissingFencers) {
    BuiltinSpy spy({"draw_sprite_ext"});
    gametest::InGame("rPlayground", [&](CInstance* self) {
        spy.Install();
        setCameraLeftX(self, self, 0);
        double match = Id(First(obj::Match));
        SetOf(match, kslVar_spawnDelay, 100);
        SetOf(match, kslVar_spawnTimer, 100);  // t = 1: just started
        drawSpawnTimer(self, self);
        ASSERT_EQ(spy.calls.size(), 2u);
        std::string run = std::to_string(spr::sManRun);
        EXPECT_EQ(spy.calls[0], "draw_sprite_ext " + run + " 0 320 200 -1 1 0 65535 1");
        EXPECT_EQ(spy.calls[1], "draw_sprite_ext " + run + " 0 0 200 1 1 0 4235519 1");
        spy.calls.clear();
        SetOf(match, kslVar_spawnTimer, 20);
        Call(kslFunc_instance_create, self, self, 100, 100, obj::YellowPlayer);
        drawSpawnTimer(self, self);
        ASSERT_EQ(spy.calls.size(), 1u);
        EXPECT_EQ(spy.calls[0], "draw_sprite_ext " + run + " 56 256 200 1 1 0 4235519 1");
        spy.calls.clear();
        Call(kslFunc_instance_create, self, self, 200, 100, obj::OrangePlayer);
        drawSpawnTimer(self, self);
        EXPECT_TRUE(spy.calls.empty());
    });
}

// The view's width is 320 / scale; a scale of 0, below 0 or not finite
// leaves it alone. The game speed follows whether the object has an
// instance.
TEST(ViewAndSpeed, CameraScaleAndSlowDown) {
    gametest::InGame("rPlayground", [](CInstance* self) {
        auto width = [&] { return Get(self, kslVar_view_wview, 0).Real(); };
        setCameraScale(self, self, 2);
        EXPECT_EQ(width(), 160);
        for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
            setCameraScale(self, self, bad);
            EXPECT_EQ(width(), 160) << bad;
        }
        slow_down_for(self, self, obj::Flash);
        EXPECT_EQ(Real(self, kslVar_room_speed), 60);
        EXPECT_EQ(Real(self, kslVar_trackObj), obj::Flash);
        slow_down_for(self, self, obj::Match);
        EXPECT_EQ(Real(self, kslVar_room_speed), 5);
    });
}

// A surface drawn centred through the world transform: a 20 x 10 surface
// at scale 2 around (48, 24) covers 28..67 x 14..33, turned a quarter it
// stands upright around the same centre.
TEST(SurfaceCenter, ScaledAndTurnedAboutItsCentre) {
    ChecksTheWindow();
    std::vector<std::vector<int>> boxes;
    gametest::Run run = gametest::RunGame(
        "{\"frames\": 1}",
        [&] {
            CInstance* self = gametest::System();
            double small = Builtin("surface_create", 20, 10).Real();
            Builtin("surface_set_target", small);
            Builtin("draw_clear", 16777215);
            Builtin("surface_reset_target");
            double canvas = Builtin("surface_create", 96, 48).Real();
            for (double angle : {0.0, 90.0}) {
                Builtin("surface_set_target", canvas);
                Builtin("draw_clear_alpha", 0, 0);
                draw_surface_center_ext(self, self, small, 48, 24, 2, 2, angle, kEngineWhite, 1);
                Builtin("surface_reset_target");
                Pixels p = gametest::ReadSurface(static_cast<int>(canvas));
                boxes.push_back(p.Box([](uint32_t c) { return Pixels::Alpha(c) > 128; }));
            }
        },
        {}, {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], (std::vector<int>{28, 14, 67, 33}));
    EXPECT_EQ(boxes[1], (std::vector<int>{38, 4, 57, 43}));
}

}  // namespace
