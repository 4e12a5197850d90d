// PassThroughBlock: a one-way platform, parent of the moving platforms.
#include "GameCode.h"

using namespace ksl;

// conveyor too: the physics reads all three of whatever a body stands on.
void ksl_Object_PassThroughBlock_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_hspd, 0);
    Set(self, kslVar_vspd, 0);
    Set(self, kslVar_conveyor, 0);
}
