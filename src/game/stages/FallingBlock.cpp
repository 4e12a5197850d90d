// FallingBlock: a block that falls until it lands and then stays as a
// FallenBlock.
#include "GameCode.h"
#include "fencer/PhysicsStep.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

namespace {

constexpr double kGravity = 0.3;  // no limit of its own

}  // namespace

// The physics step around the block's own rule: without it nothing would
// move the block or tell it that it landed.
void ksl_Object_FallingBlock_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    grandmaPhysicsBeginStep(self, other);
    if (Is(self, kslVar_onGround)) {
        Call(kslFunc_instance_create, self, other, Get(self, kslVar_x), Get(self, kslVar_y), obj::FallenBlock);
        kill(self, other, Id(self));
        return;
    }
    Set(self, kslVar_vspd, Real(self, kslVar_vspd) + kGravity);
    grandmaPhysicsEndStep(self, other);
}
