// ClashPosition: where blades last met. The match frame shows a clash only
// while `cleared` is 1, then clears it until a frame without a clash.
#include "GameCode.h"

void ksl_Object_ClashPosition_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ksl::Set(self, kslVar_z, 0);
    ksl::Set(self, kslVar_cleared, 1);
}
