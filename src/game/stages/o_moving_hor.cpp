// o_moving_hor: a platform moving 100 pixels right and back.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_o_moving_hor_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_hspd, 1);
    Set(self, kslVar_length, 100 / Real(self, kslVar_hspd));
    Set(self, kslVar_pos, 0);
}
