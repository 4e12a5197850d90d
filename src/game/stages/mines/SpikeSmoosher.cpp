// SpikeSmoosher: a flat spiked slab, not a block. It falls and turns back
// up the moment the point under its middle finds a block: no rest, no
// sound. Its step is user event 2, which the match frame sends.
#include "stages/mines/Crusher.h"

using namespace ksl;

namespace {

void SpikeLanding(CInstance* self, CInstance* other) {
    if (BlockAt(self, other, Real(self, kslVar_x), Real(self, kslVar_y))) {
        Set(self, kslVar_vspd, 0);
        Set(self, kslVar_moving, kCrusherRising);
    } else {
        Add(self, kslVar_vspd, kCrusherAccel);
    }
}

} // namespace

void ksl_Object_SpikeSmoosher_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    CrusherCreate(self, other, false);
}

void ksl_Object_SpikeSmoosher_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    CrusherStep(self, other, SpikeLanding);
}

void ksl_Object_SpikeSmoosher_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    CrusherDestroy(self, other);
}

void ksl_Object_SpikeSmoosher_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
}
