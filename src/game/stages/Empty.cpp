// Empty: an invisible point that a looping sound can follow.
#include "GameCode.h"

void ksl_Object_Empty_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ksl::Set(self, kslVar_z, 0);
}
