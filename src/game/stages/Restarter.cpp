// Restarter: any key starts the room again.
#include "GameCode.h"

void ksl_Object_Restarter_KeyPress_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_room_restart, self, other);
}
