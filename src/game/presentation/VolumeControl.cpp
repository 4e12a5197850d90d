#include "presentation/VolumeControl.h"

namespace ksl {

// A stand-in until the local versus road lands, as stated whole: saves and
// zeroes both settings unless either is already 0.
void mute(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_mute");
    StandIn_Note("mute");
    double music = RealOf(obj::System, kslVar_musicVol), sfx = RealOf(obj::System, kslVar_sfxVol);
    if (Eq(music, 0) || Eq(sfx, 0)) return;
    SetGlobal(kslVar_prevMusicVol, music);
    SetGlobal(kslVar_prevSfxVol, sfx);
    SetOf(obj::System, kslVar_musicVol, 0);
    SetOf(obj::System, kslVar_sfxVol, 0);
}

// Puts back the saved pair when both settings are 0.
void unMute(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_unMute");
    if (!Eq(RealOf(obj::System, kslVar_musicVol), 0) || !Eq(RealOf(obj::System, kslVar_sfxVol), 0)) return;
    SetOf(obj::System, kslVar_musicVol, Global(kslVar_prevMusicVol));
    SetOf(obj::System, kslVar_sfxVol, Global(kslVar_prevSfxVol));
}

}  // namespace ksl

KSL_SCRIPT(mute)
KSL_SCRIPT(unMute)
