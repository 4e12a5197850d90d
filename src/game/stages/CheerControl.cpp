// CheerControl: the crowd's looping cheer. It follows the camera along its
// stands and plays as loud as the share of the crowd that has stood up.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/SoundEffectScripts.h"
#include "stages/CrowdState.h"

using namespace ksl;

namespace {

constexpr double kInsideView = 80;  // the nearest it comes to the view's edges
constexpr double kFollow = 1;       // the sound effect that follows an instance

}  // namespace

// The cheer plays only in a match.
void ksl_Object_CheerControl_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_z, 0);
    Set(self, kslVar_sound, -1);
    if (Exists(self, other, obj::Match)) {
        Set(self, kslVar_sound, playSoundAtLoopEffect(self, other, snd::sfxCheer, Real(self, kslVar_x),
                                                      Real(self, kslVar_y), 1, kFollow, Id(self)));
    }
}

// Also while paused.
void ksl_Object_CheerControl_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_x, Call(kslFunc_clamp, self, other, Get(self, kslVar_xstart),
                             cameraLeft(self, other) + kInsideView, cameraRight(self, other) - kInsideView));
    double standing = 0, members = 0;
    for (With w(self, other, obj::o_crowd); w.Next();) {
        ++members;
        standing += !Eq(Real(self, kslVar_state), kSeated);
    }
    // A room without a crowd cheers at nothing, not at 0 / 0.
    const double share = members > 0 ? standing / members : 0;
    const double sound = Real(self, kslVar_sound);
    if (!Eq(sound, -1)) {
        Call(kslFunc_audio_sound_gain, self, other, sound, RealOf(obj::System, kslVar_sfxVol) * share, 0);
    }
}
