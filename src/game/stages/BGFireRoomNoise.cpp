// BGFireRoomNoise: the roar of the burning sky, looping on the listener for
// as long as its room lasts.
#include "GameCode.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

void ksl_Object_BGFireRoomNoise_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // The sound's handle is kept in `fire`, since user event 0 needs it to stop this loop.
    Set(self, kslVar_fire, playSoundAtLoopEffect(self, other, snd::sfxFireBackground, RealOf(obj::Ear, kslVar_x),
                                                 RealOf(obj::Ear, kslVar_y), 1, 1, obj::Ear));
}

// User event 0, which Room End and Destroy both raise to stop the loop.
void ksl_Object_BGFireRoomNoise_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_audio_stop_sound, self, other, Get(self, kslVar_fire));
}

// Room End: leaving a room removes instances without running their Destroy event, so the loop is
// stopped here too.
void ksl_Object_BGFireRoomNoise_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 0);
}

void ksl_Object_BGFireRoomNoise_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 0);
}
