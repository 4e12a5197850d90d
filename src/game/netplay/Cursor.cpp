// Cursor: the on-screen mouse pointer, shown once the mouse has moved.
// A stand-in until the older netplay code lands: that code owns it.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_Cursor_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_startX, Get(self, kslVar_mouse_x));
    Set(self, kslVar_startY, Get(self, kslVar_mouse_y));
    Set(self, kslVar_moved, 0);
}

void ksl_Object_Cursor_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_mouse_x), y = Real(self, kslVar_mouse_y);
    if (!Eq(x, Real(self, kslVar_startX)) || !Eq(y, Real(self, kslVar_startY))) Set(self, kslVar_moved, 1);
    if (Is(self, kslVar_moved)) Call(kslFunc_draw_sprite, self, other, spr::cCursor, 0, x, y);
}
