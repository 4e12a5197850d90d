// Trail: a fading after-image of a fencer's body while trails are on, drawn
// additively in a new bright hue every frame. Made in the fencer's end step
// at alpha 1, it is drawn at 1, 0.85, 0.7 and 0.55 and is gone in its
// fourth step.
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

void ksl_Object_Trail_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_image_alpha, -0.15);
    if (Le(Real(self, kslVar_image_alpha), 0.5)) kill(self, other, Id(self));
}

// The hue is drawn from the shared generator in every configuration.
void ksl_Object_Trail_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    constexpr double kAdd = 1, kNormal = 0;
    Call(kslFunc_draw_set_blend_mode, self, other, kAdd);
    Set(self, kslVar_image_blend,
        Call(kslFunc_make_color_hsv, self, other, Call(kslFunc_random, self, other, 255), 255, 255));
    Call(kslFunc_draw_self, self, other);
    Call(kslFunc_draw_set_blend_mode, self, other, kNormal);
}
