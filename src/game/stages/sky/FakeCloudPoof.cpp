// FakeCloudPoof: a cloud puff that looks like the real one but never reacts
// to the fencers: it only bobs (in the match frame, near the view's centre)
// and plays its frames on the engine's animation.
#include "GameCode.h"
#include "match/StepDriver.h"
#include "stages/sky/PuffBobbing.h"

using namespace ksl;

void ksl_Object_FakeCloudPoof_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    PuffPlacedScales(self, other);
    Set(self, kslVar_sprite_index, spr::sCloudPoof);
    Set(self, kslVar_image_index, Call(kslFunc_irandom, self, other, Get(self, kslVar_image_number)));
}

void ksl_Object_FakeCloudPoof_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_speed, paused(self, other) ? 0 : 0.1);
}

// The puff's step, once a match frame.
void ksl_Object_FakeCloudPoof_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    PuffBobs(self, other, RealOf(obj::System, kslVar_frame));
}
