// ProgressPlayer: the half-size player of the arcade progress screen, in
// yellow with the sword in hand; on guard, and asked, flourishing into a
// cheer. No room places it and no script makes it.
#include "GameCode.h"
#include "menus/ProgressFigure.h"
#include "presentation/Colours.h"

using namespace ksl;

void ksl_Object_ProgressPlayer_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ProgressFigure_Create(self, kProgressPlayer);
}

void ksl_Object_ProgressPlayer_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ProgressFigure_Step(self, other, kProgressPlayer);
}

void ksl_Object_ProgressPlayer_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_sprite_ext, self, other, Get(self, kslVar_sprite_index), Get(self, kslVar_image_index),
         Get(self, kslVar_x), Get(self, kslVar_y), Get(self, kslVar_image_xscale), Get(self, kslVar_image_yscale), 0,
         kYellow, 1);
    ProgressFigure_DrawSword(self, other, spr::sSword, 19);
}
