// Mistletoe (and its child LeavesBunch): hanging greenery that sways from
// its own frame at its own speed, mirrored at random both ways, and holds
// still while the game is paused.
#include "GameCode.h"
#include "match/StepDriver.h"

using namespace ksl;

void ksl_Object_Mistletoe_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_index, Call(kslFunc_irandom, self, other, Get(self, kslVar_image_number)));
    Set(self, kslVar_image_xscale, Call(kslFunc_choose, self, other, -1, 1));
    Set(self, kslVar_image_yscale, Call(kslFunc_choose, self, other, -1, 1));
    Set(self, kslVar_imageSpeed, 0.15 + Call(kslFunc_random, self, other, 0.05).Real());
}

void ksl_Object_Mistletoe_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_speed, paused(self, other) ? 0 : Real(self, kslVar_imageSpeed));
}
