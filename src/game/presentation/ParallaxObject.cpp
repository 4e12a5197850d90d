// ParallaxObject: the base of scenery that the camera shifts by its depth
// (or by overrideDepth when that is above 0.5) as it moves.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_ParallaxObject_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_overrideDepth, -1);
}
