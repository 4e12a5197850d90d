// The castle's scenery: a window's shards in rPlayground and the castle
// rooms' ambient loops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/stages/Placed.h"
#include "match/GeneralUtilities.h"

namespace {

using gametest::First;
using gametest::Placed;
using namespace ksl;

// The plays of the sound asked of the sound script so far.
int SceneryPlays(double sound) {
    char text[64];
    std::snprintf(text, sizeof text, "playSoundAtLoopEffect %g", sound);
    int n = 0;
    for (const std::string& line : *g_StandInLog) n += line == text;
    return n;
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
        gametest::Run run = gametest::RunGame(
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
