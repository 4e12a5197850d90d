// o_block_moving: a one-way platform that swings back and forth, parent of
// the moving platforms. It moves itself in the engine's step.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_o_block_moving_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_hspd, 0);
    Set(self, kslVar_vspd, 0);
    Set(self, kslVar_length, 120);
    Set(self, kslVar_pos, 60);
}

// The move comes before the test: a leg lasts length - pos + 1 steps.
void ksl_Object_o_block_moving_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_x, Real(self, kslVar_x) + Real(self, kslVar_hspd));
    Set(self, kslVar_y, Real(self, kslVar_y) + Real(self, kslVar_vspd));
    if (Lt(Real(self, kslVar_pos), Real(self, kslVar_length))) {
        Add(self, kslVar_pos, 1);
    } else {
        Call(kslFunc_event_user, self, other, 0);
    }
}

// The end of a leg: back the other way.
void ksl_Object_o_block_moving_Other_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_hspd, -Real(self, kslVar_hspd));
    Set(self, kslVar_vspd, -Real(self, kslVar_vspd));
    Set(self, kslVar_pos, 0);
}
