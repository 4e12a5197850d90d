// SpinningBlade: a blade that spins and mirrors itself each time its frames
// have run. Placed by no room.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_SpinningBlade_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_speed, 0.3);
}

// Animation End.
void ksl_Object_SpinningBlade_Other_7(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_xscale, -Real(self, kslVar_image_xscale));
}
