// MainMenuMusic: the chosen stage's title tune, looping at the player's
// music volume for as long as it lives in its room.
#include "GameCode.h"
#include "stages/Levels.h"

using namespace ksl;

namespace {

constexpr double kNoTune = -1;

// The tune of a stage code; the mines borrow the sky's. None for others.
double TitleTune(double level) {
    constexpr double kTunes[][2] = {{kCastle, snd::music_CastleTitle}, {kMines, snd::music_CloudsTitle},
                                    {kSky, snd::music_CloudsTitle}, {kWilds, snd::music_WildsTitle}};
    for (const auto& tune : kTunes) {
        if (Eq(level, tune[0])) return tune[1];
    }
    return kNoTune;
}

void Stop(CInstance* self, CInstance* other) {
    if (!NumberIs(Get(self, kslVar_sound), kNoTune)) Call(kslFunc_audio_stop_sound, self, other, Get(self, kslVar_sound));
}

}  // namespace

void ksl_Object_MainMenuMusic_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double tune = TitleTune(RealOf(obj::System, kslVar_level));
    Set(self, kslVar_sound, Eq(tune, kNoTune) ? Value(kNoTune) : Call(kslFunc_audio_play_sound, self, other, tune, 1, 1));
}

void ksl_Object_MainMenuMusic_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (NumberIs(Get(self, kslVar_sound), kNoTune)) return;
    Call(kslFunc_audio_sound_gain, self, other, Get(self, kslVar_sound), RealOf(obj::System, kslVar_musicVol), 0);
}

// The tune never plays on into the next room.
void ksl_Object_MainMenuMusic_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Stop(self, other);
}

void ksl_Object_MainMenuMusic_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Stop(self, other);
}
