// Line: shows the blade segment that the held sword's overlap test last
// tested on stairs, from (x, y) to (xx, yy).
#include "GameCode.h"

using namespace ksl;

// A stand-in until effects, overlays and rooms lands: the end point, and no
// Draw event yet.
void ksl_Object_Line_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_xx, 0);
    Set(self, kslVar_yy, 0);
}
