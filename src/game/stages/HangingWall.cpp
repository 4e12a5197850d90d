// HangingWall: a block that shows itself.
#include "GameCode.h"

void ksl_Object_HangingWall_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_event_inherited, self, other);
    ksl::Set(self, kslVar_visible, 1);
}
