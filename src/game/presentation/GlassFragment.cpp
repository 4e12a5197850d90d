// GlassFragment: a shard of a broken window. It shows one random frame,
// falls and slows, bounces off blocks (with a glass sound while faster than
// 2), keeps a fifth of its speed at each bounce and is gone after 360 steps.
#include "GameCode.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

void ksl_Object_GlassFragment_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, 360, At(0));
    // A draw equal to the frame count wraps round to frame 0.
    Set(self, kslVar_image_single, Call(kslFunc_irandom, self, other, Get(self, kslVar_image_number)));
    Set(self, kslVar_gravity, 0.3);
    Set(self, kslVar_friction, 0.03);
}

void ksl_Object_GlassFragment_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

// Any block stops it, not only solid ones.
void ksl_Object_GlassFragment_Collision_62(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Block == 62, "the collision event is named after Block's index");
    Call(kslFunc_action_bounce, self, other, false, true);
    if (Gt(Real(self, kslVar_speed), 2)) {
        Value sound = Call(kslFunc_choose, self, other, snd::sndGlassBounce1, snd::sndGlassBounce2, snd::sndGlassBounce3);
        playSoundAtLoopEffect(self, other, sound.Real(), Real(self, kslVar_x), Real(self, kslVar_y), 0);
    }
    Set(self, kslVar_speed, Real(self, kslVar_speed) * 0.2);
}
