// Stairs: placed stairs take no part in play; they are gone at once.
#include "stages/BlockDrawing.h"

void ksl_Object_Stairs_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_instance_destroy, self, other);
}

void ksl_Object_Stairs_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    DrawSelf(self, other);
}
