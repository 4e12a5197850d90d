// GorvathEyebrow: a part of the worm's face; it moves with the eye's lid.
#include "GameCode.h"
#include "stages/GorvathEyeball.h"

using namespace ksl;

// Unturned, at the lid's frame of the first eye.
void ksl_Object_GorvathEyebrow_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_sprite, self, other, spr::sprEyebrow, GorvathEyelidFrame(self, other, obj::GorvathEyeball),
         Get(self, kslVar_x), Get(self, kslVar_y));
}
