#include "presentation/VolumeControl.h"

namespace ksl {

namespace {

constexpr double kSilentDepth = 100000;
constexpr double kMasterStep = 0.1;

double Clamp01(CInstance* self, CInstance* other, double v) { return Call(kslFunc_clamp, self, other, v, 0, 1).Real(); }

// A setting brought to 0 counts as 0 within the tolerance; a setting that
// is not a number never does.
bool IsZero(const CompiledNameCell& setting) { return NumberIs(Of(obj::System, setting), 0); }

}  // namespace

double getMasterVolume(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_getMasterVolume");
    return 1 - RealOf(obj::Ear, kslVar_z) / kSilentDepth;
}

// The listener's own user event 0 is run for whoever defines it.
void setMasterVolume(CInstance* self, CInstance* other, double volume) {
    ScriptTraceScope trace("ksl_Script_setMasterVolume");
    volume = Clamp01(self, other, volume);
    SetEach(self, other, obj::Ear, kslVar_z, kSilentDepth - kSilentDepth * volume);
    for (With w(self, other, obj::Ear); w.Next();) Call(kslFunc_event_user, self, other, 0);
}

void turnDownMasterVolume(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_turnDownMasterVolume");
    setMasterVolume(self, other, getMasterVolume(self, other) - kMasterStep);
}

void turnUpMasterVolume(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_turnUpMasterVolume");
    setMasterVolume(self, other, getMasterVolume(self, other) + kMasterStep);
}

double getObjVolume(CInstance*, CInstance*, double target) {
    ScriptTraceScope trace("ksl_Script_getObjVolume");
    return 1 - RealOf(target, kslVar_z) / kSilentDepth;
}

void setObjVolume(CInstance* self, CInstance* other, double target, double volume) {
    ScriptTraceScope trace("ksl_Script_setObjVolume");
    volume = Clamp01(self, other, volume);
    SetEach(self, other, target, kslVar_z, Call(kslFunc_round, self, other, (1 - volume) * kSilentDepth));
}

void dipMusic(CInstance* self, CInstance* other, double amount, bool add) {
    ScriptTraceScope trace("ksl_Script_dipMusic");
    amount = Clamp01(self, other, amount);
    for (With w(self, other, obj::LayeredMusic); w.Next();) {
        Set(self, kslVar_dipLevels, add ? Clamp01(self, other, Real(self, kslVar_dipLevels) + amount) : amount);
    }
}

// Saves and zeroes both settings, unless either is already 0: the saved
// pair then survives a pause however many steps it lasts.
void mute(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_mute");
    if (IsZero(kslVar_musicVol) || IsZero(kslVar_sfxVol)) return;
    SetGlobal(kslVar_prevMusicVol, Of(obj::System, kslVar_musicVol));
    SetGlobal(kslVar_prevSfxVol, Of(obj::System, kslVar_sfxVol));
    SetOf(obj::System, kslVar_musicVol, 0);
    SetOf(obj::System, kslVar_sfxVol, 0);
}

// Puts back the saved pair when both settings are 0.
void unMute(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_unMute");
    if (!IsZero(kslVar_musicVol) || !IsZero(kslVar_sfxVol)) return;
    SetOf(obj::System, kslVar_musicVol, Global(kslVar_prevMusicVol));
    SetOf(obj::System, kslVar_sfxVol, Global(kslVar_prevSfxVol));
}

}  // namespace ksl

KSL_SCRIPT(getMasterVolume)
KSL_SCRIPT(setMasterVolume)
KSL_SCRIPT(turnDownMasterVolume)
KSL_SCRIPT(turnUpMasterVolume)
KSL_SCRIPT(getObjVolume)
KSL_SCRIPT(setObjVolume)
KSL_SCRIPT(dipMusic)
KSL_SCRIPT(mute)
KSL_SCRIPT(unMute)
