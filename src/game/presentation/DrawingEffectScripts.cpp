#include "presentation/DrawingEffectScripts.h"

namespace ksl {

// Four copies in the outline colour one pixel right, up, left and down,
// then the text in its colour over them. Font, alignment and alpha are the
// caller's.
void drawTextXYXScaleYScaleAngleColorOutlinecolor(CInstance* self, CInstance* other, const Value& text, double x,
                                                   double y, double xscale, double yscale, double angle,
                                                   double colour, double outline) {
    ScriptTraceScope trace("ksl_Script_drawTextXYXScaleYScaleAngleColorOutlinecolor");
    for (int i = 0; i <= 4; ++i) {
        double dx = 0, dy = 0;
        if (i < 4) {
            Call(kslFunc_draw_set_colour, self, other, outline);
            dx = Call(kslFunc_lengthdir_x, self, other, 1, 90 * i).Real();
            dy = Call(kslFunc_lengthdir_y, self, other, 1, 90 * i).Real();
        } else {
            Call(kslFunc_draw_set_colour, self, other, colour);
        }
        Call(kslFunc_draw_text_ext_transformed, self, other, x + dx, y + dy, text, -1, 320, xscale, yscale, angle);
    }
}

// A stand-in until effects, overlays and rooms lands: no dust.
void makeDustAt(CInstance*, CInstance*, double x, double) {
    ScriptTraceScope trace("ksl_Script_makeDustAt");
    StandIn_Note("makeDustAt", x);
}

// A stand-in until effects, overlays and rooms lands, as stated whole: the
// caller's sprite and frame at (x, y), turned by the angle.
void draw_self_at_xyangle(CInstance* self, CInstance* other, double x, double y, double angle) {
    ScriptTraceScope trace("ksl_Script_draw_self_at_xyangle");
    Call(kslFunc_draw_sprite_ext, self, other, Get(self, kslVar_sprite_index), Get(self, kslVar_image_index), x, y,
         Get(self, kslVar_image_xscale), Get(self, kslVar_image_yscale), angle, Get(self, kslVar_image_blend),
         Get(self, kslVar_image_alpha));
}

}  // namespace ksl

KSL_SCRIPT(drawTextXYXScaleYScaleAngleColorOutlinecolor)
KSL_SCRIPT(draw_self_at_xyangle)
KSL_SCRIPT(makeDustAt)
