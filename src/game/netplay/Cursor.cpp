// Cursor: the lobby screen's own mouse pointer, drawn over everything
// wherever the mouse is. It shows itself once the mouse moves.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_Cursor_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_X, Get(self, kslVar_mouse_x));
    Set(self, kslVar_Y, Get(self, kslVar_mouse_y));
}

void ksl_Object_Cursor_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    if (!Eq(Real(self, kslVar_mouse_x), Real(self, kslVar_X)) || !Eq(Real(self, kslVar_mouse_y), Real(self, kslVar_Y))) {
        Set(self, kslVar_visible, 1);
    }
}

void ksl_Object_Cursor_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_sprite, self, other, spr::cCursor, 0, Get(self, kslVar_mouse_x), Get(self, kslVar_mouse_y));
}
