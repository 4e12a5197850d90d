// BackgroundParallaxReference: lends its parallax motion to a room
// background by writing its own x into that background's horizontal offset
// every step; its creation code in the room picks the background.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_BackgroundParallaxReference_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_backgroundIndex, -1);
}

// With -1 (none) no background moves.
void ksl_Object_BackgroundParallaxReference_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    double index = Real(self, kslVar_backgroundIndex);
    if (Lt(index, 0)) return;
    Set(self, kslVar_background_x, Get(self, kslVar_x), Int(index));
}
