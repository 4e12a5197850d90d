// PlayerControlTitle: a player's name over their half of the controls
// screen, in black on a box of their colour with a black edge above and
// to the left.
#include "GameCode.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

using namespace ksl;

void ksl_Object_PlayerControlTitle_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_text, Value("player 1"));
    Set(self, kslVar_image_blend, kYellow);
}

void ksl_Object_PlayerControlTitle_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double w = Real(self, kslVar_sprite_width), h = Real(self, kslVar_sprite_height);
    Call(kslFunc_draw_set_colour, self, other, kBlack);
    Call(kslFunc_draw_rectangle, self, other, x - 2, y - 2, x + w - 2, y + h - 2, false);
    Call(kslFunc_draw_set_colour, self, other, Get(self, kslVar_image_blend));
    Call(kslFunc_draw_rectangle, self, other, x, y, x + w, y + h, false);
    drawSetNormal(self, other);
    drawSetHV(self, other, 1, 1);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    Call(kslFunc_draw_set_colour, self, other, kBlack);
    Call(kslFunc_draw_text, self, other, x + w / 2, y + h / 2, Get(self, kslVar_text));
}
