// The volume scripts called from the game: master and object volume as
// depths, the music's dip, and the mute pair around a pause.
#include <gtest/gtest.h>

#include "Object/Instance_Main.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"
#include "presentation/VolumeControl.h"

namespace {

using namespace gametest;
using namespace ksl;

// make gives back an id, so the instance behind it is looked up to let the tests read its
// variables through a pointer.
CInstance* Made(CInstance* self, double object) { return Instance_FindById(Int(make(self, self, object))); }

TEST(VolumeControl, MasterAndObjectVolumesAsDepths) {
    InGame("rPlayground", [](CInstance* self) {
        // The master volume shows up as the Ear's z. An Ear already in the room is used, and one
        // is made only where there is none.
        CInstance* ear = First(obj::Ear) ? First(obj::Ear) : Made(self, obj::Ear);
        struct Case {
            // The volume is clamped to 0..1 and becomes the depth (1 - volume) * 100000: 0.25
            // gives 75000, while 1.5 counts as 1 and gives 0.
            double set, depth, read;
        } const master[] = {{1.5, 0, 1}, {-1, 100000, 0}, {0.25, 75000, 0.25}};
        for (const Case& c : master) {
            setMasterVolume(self, self, c.set);
            EXPECT_EQ(Real(ear, kslVar_z), c.depth) << c.set;
            EXPECT_EQ(getMasterVolume(self, self), c.read) << c.set;
        }
        setMasterVolume(self, self, 1);
        turnUpMasterVolume(self, self);
        EXPECT_EQ(getMasterVolume(self, self), 1) << "full volume stays full";
        turnDownMasterVolume(self, self);
        // One step down takes off 0.1, compared with a tolerance because 0.1 has no exact binary
        // form.
        EXPECT_NEAR(getMasterVolume(self, self), 0.9, 1e-9);

        CInstance* thing = Made(self, obj::Block);
        const double id = thing->id;
        // Depths are whole numbers: 0.333333 works out at 66666.7 and is stored as 66667. Volumes
        // outside 0..1 end at the nearer limit.
        for (auto [volume, depth] : {std::pair{0.5, 50000.0}, {0.333333, 66667.0}, {2, 0.0}, {-3, 100000.0}}) {
            setObjVolume(self, self, id, volume);
            EXPECT_EQ(Real(thing, kslVar_z), depth) << volume;
        }
        // 0.25 has the whole depth 75000, so it reads back exactly; a rounded depth would not.
        setObjVolume(self, self, id, 0.25);
        EXPECT_EQ(getObjVolume(self, self, id), 0.25);
    });
}

TEST(VolumeControl, TheMusicDipAddsOrReplaces) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* music = Made(self, obj::LayeredMusic);
        Set(music, kslVar_dipLevels, 0.5);
        dipMusic(self, self, 0.3, true);
        EXPECT_NEAR(Real(music, kslVar_dipLevels), 0.8, 1e-9);
        // With true the amount is added: 0.8 + 0.3 would be 1.1, and the level stops at 1.
        dipMusic(self, self, 0.3, true);
        EXPECT_EQ(Real(music, kslVar_dipLevels), 1);
        dipMusic(self, self, 1.7, false);
        EXPECT_EQ(Real(music, kslVar_dipLevels), 1) << "the amount is clamped";
        // With false the amount replaces the level. Only a small amount shows this, as adding 0.2
        // to 1 would have stayed at 1.
        dipMusic(self, self, 0.2, false);
        EXPECT_EQ(Real(music, kslVar_dipLevels), 0.2);
    });
}

// 1 turned down ten times by 0.1: not exactly 0, yet 0 within tolerance.
double TenStepsDown() {
    double v = 1;
    // The subtractions must be made one by one, since their rounding errors leave the tiny rest; 1
    // - 10 * 0.1 would be exactly 0.
    for (int i = 0; i < 10; ++i) v -= 0.1;
    return v;
}

// The pair of settings (music, effects) before and after each call, with
// the saved pair they start from.
TEST(VolumeControl, MuteAndUnmute) {
    const double nearZero = TenStepsDown();
    // Muting acts only while both volumes are above 0, and unmuting only while both are 0;
    // otherwise the pair stays as it was.
    struct Case {
        const char* what;
        bool mute;
        double music, sfx, savedMusic, savedSfx;
        double musicAfter, sfxAfter;
    } const cases[] = {
        {"mute saves and silences", true, 0.7, 0.8, 1, 1, 0, 0},
        {"music off: nothing to mute", true, 0, 0.8, 1, 1, 0, 0.8},
        {"effects brought to 0 in steps", true, 0.5, nearZero, 1, 1, 0.5, nearZero},
        {"unmute puts the pair back", false, 0, 0, 0.7, 0.8, 0.7, 0.8},
        {"unmute with nothing ever saved", false, 0, 0, 1, 1, 1, 1},
        {"unmute while one plays", false, 0, 0.3, 0.7, 0.8, 0, 0.3},
    };
    for (const Case& c : cases) {
        InGame("", [&](CInstance* self) {
            // All four values are set before the call, so no case leans on what another left
            // behind.
            SetOf(obj::System, kslVar_musicVol, c.music);
            SetOf(obj::System, kslVar_sfxVol, c.sfx);
            SetGlobal(kslVar_prevMusicVol, c.savedMusic);
            SetGlobal(kslVar_prevSfxVol, c.savedSfx);
            c.mute ? mute(self, self) : unMute(self, self);
            EXPECT_EQ(SystemVar(kslVar_musicVol), c.musicAfter) << c.what;
            EXPECT_EQ(SystemVar(kslVar_sfxVol), c.sfxAfter) << c.what;
            // Holds only for the case that really silences the pair, 0.7 and 0.8.
            if (c.mute && c.music != 0 && c.musicAfter == 0) {
                EXPECT_EQ(GlobalReal(kslVar_prevMusicVol), c.music) << c.what;
                EXPECT_EQ(GlobalReal(kslVar_prevSfxVol), c.sfx) << c.what;
                // Both volumes are 0 by now. Saving them again would overwrite 0.7 and 0.8, and a
                // later unmute would bring back silence.
                mute(self, self);
                EXPECT_EQ(GlobalReal(kslVar_prevMusicVol), c.music) << c.what << ": a second mute keeps the pair";
            }
        });
    }
}

}  // namespace
