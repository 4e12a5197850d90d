// ChandelierStill: the chandelier of the castle's sudden-death room. It
// runs the swinging chandelier's events but hangs straight: the swing turns
// the room's background picture (a SuddenDeathBG it makes below itself)
// the other way, and its loop is heard from the middle of the screen.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "presentation/DrawingEffectScripts.h"

using namespace ksl;

void ksl_Object_ChandelierStill_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Call(kslFunc_instance_create, self, other, Get(self, kslVar_x), Real(self, kslVar_y) - 96, obj::SuddenDeathBG);
}

void ksl_Object_ChandelierStill_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_image_angle, 0);
    const double bottom = Real(self, kslVar_bottom);
    SetOf(bottom, kslVar_x, cameraCenterX(self, other));
    SetOf(bottom, kslVar_y, cameraCenterY(self, other));
}

void ksl_Object_ChandelierStill_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    SetEach(self, other, obj::SuddenDeathBG, kslVar_image_angle, -Real(self, kslVar_angle));
    const double x = Real(self, kslVar_x);
    drawChainXYXY(self, other, x, Real(self, kslVar_y) + 250, x, -5, false);
    Call(kslFunc_event_inherited, self, other);
}
