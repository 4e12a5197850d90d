// WaterfallSounds: the falls' own looping sound, tied to this instance (the
// sound service keeps it on an emitter at the instance), which then moves
// to the height of the view's centre. It never stops the loop itself.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

void ksl_Object_WaterfallSounds_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_z, 0);
    Set(self, kslVar_soundLoop, playSoundAtLoopEffect(self, other, snd::sfxWaterfall, Real(self, kslVar_x),
                                                      Real(self, kslVar_y), 1, 1, Id(self)));
    Set(self, kslVar_y, cameraCenterY(self, other));
}
