// CenterRoomNoises: the castle centre rooms' ambience for as long as the
// room lasts: the wind on the listener, and a sound 160 pixels inside each
// end of the room that grows as the view nears that end.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

void ksl_Object_CenterRoomNoises_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    constexpr double kInside = 160;
    const double y = cameraCenterY(self, other), w = Real(self, kslVar_room_width);
    Set(self, kslVar_leftSound, playSoundAtLoopEffect(self, other, snd::sfxEdgeOfCenter, kInside, y, 1));
    Set(self, kslVar_rightSound, playSoundAtLoopEffect(self, other, snd::sfxEdgeOfCenter, w - kInside, y, 1));
    Set(self, kslVar_wind, playSoundAtLoopEffect(self, other, snd::sfxWind, RealOf(obj::Ear, kslVar_x),
                                                 RealOf(obj::Ear, kslVar_y), 1, 1, obj::Ear));
}

void ksl_Object_CenterRoomNoises_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (const CompiledNameCell* loop : {&kslVar_leftSound, &kslVar_rightSound, &kslVar_wind}) {
        Call(kslFunc_audio_stop_sound, self, other, Get(self, *loop));
    }
}

void ksl_Object_CenterRoomNoises_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 0);
}

void ksl_Object_CenterRoomNoises_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 0);
}
