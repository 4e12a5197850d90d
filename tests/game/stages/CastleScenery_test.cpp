// The castle's scenery in rPlayground: the chandelier's swing and glow,
// the window's shards, the fire clouds' surfaces, the candles' flames and
// the rooms' ambient loops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "fencer/Camera.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/stages/Placed.h"
#include "match/GeneralUtilities.h"

namespace {

using gametest::BuiltinSpy;
using gametest::First;
using gametest::Placed;
using gametest::Playground;
using gametest::Put;
using gametest::RunGame;
using namespace ksl;

// The plays of the sound asked of the sound script so far.
int SceneryPlays(double sound) {
    char text[64];
    std::snprintf(text, sizeof text, "playSoundAtLoopEffect %g", sound);
    int n = 0;
    for (const std::string& line : *g_StandInLog) n += line == text;
    return n;
}

void RunStep(CInstance* inst) { Event_Perform(inst, inst, EVENT_STEP, 0); }

// From -10 degrees the swing first passes the vertical on its 45th step
// and squeaks at the next, as it finds the angle's sign changed; then again
// each half swing, a whole swing taking about 179.
TEST(Chandelier, ItSqueaksAtTheBottomOfEachSwing) {
    gametest::InGame("rPlayground", [&](CInstance*) {
        CInstance* chandelier = Placed(obj::o_chandelier, 200, -224);
        std::vector<int> squeaks;
        for (int step = 1; step <= 400; ++step) {
            const int before = SceneryPlays(snd::sfxChainSqueak1);
            RunStep(chandelier);
            if (SceneryPlays(snd::sfxChainSqueak1) > before) squeaks.push_back(step);
            EXPECT_LE(std::fabs(Real(chandelier, kslVar_angle)), 10.5);
        }
        ASSERT_GE(squeaks.size(), 4u);
        EXPECT_EQ(squeaks[0], 46);
        EXPECT_NEAR(squeaks[2] - squeaks[0], 179, 2) << "a whole swing";
        // The loop follows the chain's end, 250 pixels below the pivot.
        const double bottom = Real(chandelier, kslVar_bottom);
        EXPECT_NEAR(std::hypot(RealOf(bottom, kslVar_x) - 200, RealOf(bottom, kslVar_y) + 224), 250, 1e-3);
    });
}

// The glow's frame is drawn anew every second step; paused, the glow and
// the swing stand still while the alarm goes on re-arming.
TEST(Chandelier, TheGlowFlickersEverySecondStepUnlessPaused) {
    std::vector<double> glow, angle, alarm;
    gametest::Run run = RunGame(Playground(40, {Put("o_chandelier", 200, -224)}), {}, [&](const sim::SimStep& s) {
        CInstance* chandelier = First(obj::o_chandelier);
        if (s.step == 20) make(chandelier, chandelier, obj::PauseController);
        glow.push_back(Real(chandelier, kslVar_foo));
        angle.push_back(Real(chandelier, kslVar_angle));
        alarm.push_back(Get(chandelier, kslVar_alarm, At(0)).Real());
    });
    ASSERT_EQ(run.code, 0) << run.error;
    int changes = 0;
    for (size_t i = 4; i < 20; ++i) {
        EXPECT_GE(glow[i], 1);
        EXPECT_LE(glow[i], 3);
        EXPECT_NE(alarm[i], alarm[i - 1]) << "the alarm runs every second step";
        if (glow[i] != glow[i - 1]) {
            ++changes;
            EXPECT_EQ(alarm[i], 2) << "the glow changes only as the alarm fires";
        }
    }
    EXPECT_GT(changes, 2);
    for (size_t i = 22; i < glow.size(); ++i) {
        EXPECT_EQ(glow[i], glow[21]);
        EXPECT_EQ(angle[i], angle[21]);
        EXPECT_NE(alarm[i], alarm[i - 1]) << "paused, the alarm still re-arms";
    }
}

// A pane broken from the left throws its 11 shards (one every 3 pixels up
// its 32) rightward, within 30 degrees, at 2 to 4 pixels a step, with the
// shattering sound; one broken from above throws them down; a hidden
// thrown sword breaks it too.
TEST(Window, APaneShattersAwayFromWhoBrokeIt) {
    struct Case {
        const char* what;
        int32_t breaker;
        double dx, dy, visible, direction;
    } const cases[] = {
        {"a fencer from the left", obj::Man, -10, 0, 1, 0},
        {"a fencer from above", obj::Man, 0, -60, 1, 270},
        {"a hidden sword from the right", obj::FlyingWeapon, 10, 0, 0, 180},
    };
    gametest::InGame("rPlayground", [&](CInstance*) {
        for (const Case& c : cases) {
            const int shattered = SceneryPlays(snd::sndGlassShatter);
            CInstance* pane = Placed(obj::Window, 200, 160);
            CInstance* breaker = RunningRoom->CreateInstance(200 + c.dx, 160 + c.dy, c.breaker);
            Set(breaker, kslVar_visible, c.visible);
            Event_Perform(pane, breaker, EVENT_COLLISION, c.breaker);
            EXPECT_EQ(SceneryPlays(snd::sndGlassShatter), shattered + 1) << c.what;
            EXPECT_EQ(First(obj::Window), nullptr) << c.what;
            std::vector<double> heights;
            CInstance *s = gametest::System(), *other = s;
            for (With shard(s, other, obj::GlassFragment); shard.Next();) {
                heights.push_back(Real(s, kslVar_y));
                const double off = std::remainder(Real(s, kslVar_direction) - c.direction, 360.0);
                EXPECT_LE(std::fabs(off), 30 + 1e-9) << c.what;
                EXPECT_GE(Real(s, kslVar_speed), 2) << c.what;
                EXPECT_LE(Real(s, kslVar_speed), 4) << c.what;
            }
            EXPECT_EQ(heights.size(), 11u) << c.what;
            killEvery(gametest::System(), gametest::System(), obj::GlassFragment);
            gametest::Builtin("instance_deactivate_object", breaker->id);
        }
    });
}

// The fire clouds' two surfaces: paused, no puff is stamped into them but
// the picture keeps following the view; lost, both come back at the next
// begin step; at the room's end each is freed once.
TEST(FireClouds, TheSurfacesStandStillComeBackAndAreFreedOnce) {
    BuiltinSpy spy({"draw_sprite_ext", "surface_free"});
    auto count = [&](const std::string& call) {
        int n = 0;
        for (const std::string& c : spy.calls) n += c == call || c.rfind(call + " ", 0) == 0;
        return n;
    };
    const std::string puff = "draw_sprite_ext " + std::to_string(spr::sCloud);
    int puffsBefore = -1, puffsPaused = -1, puffsRunning = -1;
    std::vector<int> frees;
    std::vector<double> surfaces;
    double xBefore = 0, xMoved = 0;
    bool back = false;
    gametest::Run run = RunGame(
        Playground(16, {Put("oFireClouds", 0, 0)}), [&] { spy.Install(); },
        [&](const sim::SimStep& s) {
            CInstance* self = gametest::System();
            CInstance* clouds = First(obj::oFireClouds);
            auto exists = [&](const CompiledNameCell& surface) {
                return Call(kslFunc_surface_exists, self, self, Get(clouds, surface)).True();
            };
            if (s.step == 2) {
                gametest::Builtin("surface_free", Real(clouds, kslVar_surfA));
                gametest::Builtin("surface_free", Real(clouds, kslVar_surfB));
                puffsBefore = count(puff);
            }
            if (s.step == 3) {
                back = exists(kslVar_surfA) && exists(kslVar_surfB);
                puffsRunning = count(puff) - puffsBefore;
            }
            if (s.step == 5) {
                make(self, self, obj::PauseController);
                puffsBefore = count(puff);
                xBefore = Real(clouds, kslVar_x);
                setCameraCenterX(self, self, cameraCenterX(self, self) + 100);
            }
            if (s.step == 10) {
                puffsPaused = count(puff) - puffsBefore;
                xMoved = Real(clouds, kslVar_x);
                killEvery(self, self, obj::PauseController);
                surfaces = {Real(clouds, kslVar_surfA), Real(clouds, kslVar_surfB)};
                spy.calls.clear();
                gametest::Builtin("room_goto", rm::rMainMenu);
            }
            if (s.step == 12) {
                for (double surface : surfaces) frees.push_back(count("surface_free " + gametest::Number(surface)));
            }
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(back) << "the lost surfaces did not come back";
    EXPECT_GE(puffsRunning, 3) << "three or four puffs a step";
    EXPECT_EQ(puffsPaused, 0) << "paused, puffs were still stamped";
    EXPECT_NEAR(xMoved - xBefore, 70, 1e-9) << "the picture follows the view at 0.7 of its move";
    EXPECT_EQ(frees, (std::vector<int>{1, 1})) << "each surface freed once at the room's end";
}

// A candle 170 pixels or more from the view's centre puffs nothing; at 169
// each of a torch's three wicks has a 15 percent chance a step. Paused,
// the torches stop while a lamp goes on.
TEST(Candles, TheyPuffNearTheViewsCentreWhileTheGameRuns) {
    BuiltinSpy bursts({"part_emitter_burst"});
    gametest::InGame("rPlayground", [&](CInstance* self) {
        bursts.Install();
        const double centre = cameraCenterX(self, self);
        auto puffs = [&](int32_t object, double dx, int steps) {
            CInstance* candle = Placed(object, centre + dx, 160);
            bursts.calls.clear();
            for (int i = 0; i < steps; ++i) RunStep(candle);
            gametest::Builtin("instance_destroy", candle->id);
            return static_cast<double>(bursts.calls.size()) / steps;
        };
        EXPECT_EQ(puffs(obj::Torch, 170, 200), 0);
        EXPECT_EQ(puffs(obj::Torch, -170, 200), 0);
        EXPECT_NEAR(puffs(obj::Torch, 169, 4000), 0.45, 0.04);
        EXPECT_NEAR(puffs(obj::WallTorch, -169, 4000), 0.15, 0.03);
        make(self, self, obj::PauseController);
        EXPECT_EQ(puffs(obj::Torch, 0, 200), 0) << "paused";
        EXPECT_GT(puffs(obj::BallLight, 0, 400), 0.05) << "a lamp puffs while paused";
    });
}

// Leaving a castle room stops its ambient loops at once: each voice is
// silenced by the room change (the engine releases a stopped voice a few
// steps later, once its stream has ended).
TEST(Ambience, LeavingTheRoomStopsItsLoops) {
    struct Case {
        const char* room;
        int32_t object;
        std::vector<const CompiledNameCell*> loops;
    } const cases[] = {
        {"rCastleLeftB", obj::BGFireRoomNoise, {&kslVar_fire}},
        {"rCastleCenter", obj::CenterRoomNoises, {&kslVar_leftSound, &kslVar_rightSound, &kslVar_wind}},
    };
    auto audible = [](double voice) {
        return gametest::Builtin("audio_is_playing", voice).True() &&
               gametest::Builtin("audio_sound_get_gain", voice).Real() > 0;
    };
    for (const Case& c : cases) {
        std::vector<double> voices;
        std::vector<bool> before, after;
        gametest::Run run = RunGame(
            // The loops stream from files beside the test game.
            std::string("{\"game\": \"gorvath-test.kdat\", \"room\": \"") + c.room + "\", \"frames\": 6}", {},
            [&](const sim::SimStep& s) {
                if (s.step == 1) {
                    for (const CompiledNameCell* loop : c.loops) voices.push_back(RealOf(c.object, *loop));
                    for (double voice : voices) before.push_back(audible(voice));
                    gametest::Builtin("room_goto", rm::rPlayground);
                }
                if (s.step == 3) {
                    for (double voice : voices) after.push_back(audible(voice));
                }
            },
            {.audio = true});
        ASSERT_EQ(run.code, 0) << c.room << ": " << run.error;
        EXPECT_EQ(before, std::vector<bool>(c.loops.size(), true)) << c.room;
        EXPECT_EQ(after, std::vector<bool>(c.loops.size(), false)) << c.room;
    }
}

}  // namespace
