// WaterfallRoomEdges: the roar of the falls at both ends of the room, two
// looping voices 160 px in from its edges at the height of the view's
// centre when the room starts; both stop when it goes, once.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kInset = 160, kLoop = 1, kNone = -1;

void StopOnce(CInstance* self, CInstance* other, const CompiledNameCell& var) {
    const Value voice = Get(self, var);
    if (voice.IsNumber() && Lt(voice.Real(), 0)) return;
    Call(kslFunc_audio_stop_sound, self, other, voice);
    Set(self, var, kNone);
}

}  // namespace

void ksl_Object_WaterfallRoomEdges_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double y = cameraCenterY(self, other);
    Set(self, kslVar_leftSound, playSoundAtLoopEffect(self, other, snd::sndWaterfallEdge, kInset, y, kLoop));
    Set(self, kslVar_rightSound,
        playSoundAtLoopEffect(self, other, snd::sndWaterfallEdge, Real(self, kslVar_room_width) - kInset, y, kLoop));
}

void ksl_Object_WaterfallRoomEdges_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    StopOnce(self, other, kslVar_leftSound);
    StopOnce(self, other, kslVar_rightSound);
}

void ksl_Object_WaterfallRoomEdges_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 0);
}

void ksl_Object_WaterfallRoomEdges_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 0);
}
