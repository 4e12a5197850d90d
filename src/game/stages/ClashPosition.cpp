// ClashPosition: where blades last met.
#include "GameCode.h"

// A stand-in until shared stage objects lands: the swords start apart.
void ksl_Object_ClashPosition_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ksl::Set(self, kslVar_cleared, 1);
}
