// The listener Ear and the small placement objects: the listener at the
// camera's centre every step, paused too; ended sounds' records freed in
// one pass; respawn points along a spawn area; a room restarted on any key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Function/Function_Data_Structures.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Main.h"
#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/stages/Placed.h"
#include "presentation/SoundEffectScripts.h"

namespace {

using gametest::Builtin;
using gametest::First;
using gametest::Placed;
using gametest::RunGame;
using namespace ksl;

double SpecialSounds() { return RealOf(obj::Ear, kslVar_specialSounds); }
double Records() { return Builtin("ds_list_size", SpecialSounds()).Real(); }

// Every step, also once the game is paused (from step 3): the Ear and the
// audio listener stand at the view's centre as it was moved in the step
// before, at depth 0 whatever another script wrote into z.
TEST(Ear, StandsAtTheCameraCentreEveryStepPausedToo) {
    gametest::Run run = RunGame(
        R"({"room": "rPlayground", "frames": 8})", {},
        [&](const sim::SimStep& s) {
            CInstance* self = gametest::System();
            if (s.step > 0) {
                const double x = RealOf(obj::Ear, kslVar_x), y = RealOf(obj::Ear, kslVar_y);
                EXPECT_EQ(x, cameraCenterX(self, self)) << s.step;
                EXPECT_EQ(y, cameraCenterY(self, self)) << s.step;
                EXPECT_EQ(RealOf(obj::Ear, kslVar_z), 0) << s.step;
                ASSERT_NE(g_AudioListener, nullptr) << "no sound device started";
                EXPECT_EQ(g_AudioListener->x, x) << s.step;
                EXPECT_EQ(g_AudioListener->y, y) << s.step;
                EXPECT_EQ(g_AudioListener->z, 0) << s.step;
            }
            if (s.step == 3) Builtin("instance_create", 0, 0, obj::PauseController);
            SetOf(obj::Ear, kslVar_z, 500);
            setCameraCenterX(self, self, 160 + 10 * s.step);
        },
        {.audio = true});
    EXPECT_EQ(run.code, 0) << run.error;
}

// Of three records, the two ended ones side by side go in one pass, with
// their grids and emitters; the one still playing stays.
TEST(Ear, TwoEndedRecordsSideBySideGoInOnePass) {
    std::vector<double> records, voices, emitters;
    gametest::Run run = RunGame(
        R"({"room": "rPlayground", "frames": 2})",
        [&] {
            CInstance* self = gametest::System();
            const double before = Records();
            for (int i = 0; i < 3; ++i) {
                voices.push_back(playSoundAtLoopEffect(self, self, snd::sfxStab1, 10, 10, i == 2, 2).Real());
                records.push_back(Builtin("ds_list_find_value", SpecialSounds(), before + i).Real());
                emitters.push_back(SpecialSoundCell(records.back(), kSoundEmitter));
            }
            Audio_StopSound(Int(voices[0]));
            Audio_StopSound(Int(voices[1]));
        },
        [&](const sim::SimStep& s) {
            if (s.step != 0) return;
            EXPECT_EQ(Records(), 1);
            EXPECT_EQ(Builtin("ds_list_find_value", SpecialSounds(), 0).Real(), records[2]);
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(g_DsGrids.Get(Int(records[i])), nullptr) << i;
                EXPECT_FALSE(Audio_EmitterExists(Int(emitters[i]))) << i;
            }
            EXPECT_TRUE(Audio_EmitterExists(Int(emitters[2])));
        },
        {.audio = true});
    EXPECT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_GE(voices[2], 0) << "no voice played";
}

// A respawn point every 16 pixels along the bottom edge, the last at the
// last multiple of 16 that starts inside the area's width.
TEST(SpawnArea, RespawnPointsEverySixteenPixelsAlongItsBottom) {
    struct Case {
        double xscale;
        int points;
    } const cases[] = {{25.6, 26}, {1, 1}, {0.5, 1}, {2.0625, 3}};
    gametest::Run run = RunGame(R"({"room": "rPlayground", "frames": 1})", [&] {
        CInstance* self = gametest::System();
        for (const Case& c : cases) {
            for (With w(self, self, obj::RespawnPoint); w.Next();) Call(kslFunc_instance_destroy, self, self);
            CInstance* area = Placed(obj::SpawnArea, 40, 100, c.xscale);
            std::vector<double> xs;
            for (With w(self, self, obj::RespawnPoint); w.Next();) {
                xs.insert(xs.begin(), Real(self, kslVar_x));
                EXPECT_EQ(Real(self, kslVar_y), 116) << c.xscale;
            }
            ASSERT_EQ(xs.size(), static_cast<size_t>(c.points)) << c.xscale;
            for (int i = 0; i < c.points; ++i) EXPECT_EQ(xs[i], 40 + 16 * i) << c.xscale;
            EXPECT_FALSE(Is(area, kslVar_visible));
        }
    });
    EXPECT_EQ(run.code, 0) << run.error;
}

// Any key restarts the room: what was made in it is gone.
TEST(Restarter, AnyKeyRestartsTheRoom) {
    double marker = -1;
    gametest::Run run = RunGame(
        R"({"room": "rPlayground", "frames": 6, "input": [{"step": 3, "keys": [74]}, {"step": 4}]})",
        [&] {
            Builtin("instance_create", 0, 0, obj::Restarter);
            marker = Builtin("instance_create", 0, 0, obj::Empty).Real();
        },
        [&](const sim::SimStep& s) {
            if (s.step >= 3 && s.step < 5) return;  // the key is down
            const bool restarted = s.step == 5;
            EXPECT_NE(Builtin("instance_exists", marker).True(), restarted) << s.step;
            EXPECT_NE(Builtin("instance_exists", obj::Restarter).True(), restarted) << s.step;
            EXPECT_EQ(Get(gametest::System(), kslVar_room).Real(), rm::rPlayground);
        });
    EXPECT_EQ(run.code, 0) << run.error;
}

}  // namespace
