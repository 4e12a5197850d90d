// Block: the solid level geometry. The physics reads the speed and the belt
// speed of the block a body stands on.
#include "stages/BlockDrawing.h"

using namespace ksl;

void ksl_Object_Block_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_vspd, 0);
    Set(self, kslVar_hspd, 0);
    Set(self, kslVar_conveyor, 0);
}

// The rooms' tiles show the level; blocks show only in debug mode.
void ksl_Object_Block_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Is(self, kslVar_debug_mode)) DrawSelf(self, other);
}
