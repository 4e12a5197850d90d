// DroneSounds: the machine drone of the mines' centre room, a looping
// sound on an emitter that the listener keeps at this instance. The
// instance is moved once, to the view's height when it starts, and stays.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kLoop = 1, kFollow = 1; // looped; on an emitter following this instance

} // namespace

void ksl_Object_DroneSounds_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_z, 0);
    Set(self, kslVar_soundLoop,
        playSoundAtLoopEffect(self, other, snd::sfxDrone, Real(self, kslVar_x), Real(self, kslVar_y), kLoop,
                              kFollow, Id(self)));
    Set(self, kslVar_y, cameraCenterY(self, other));
}
