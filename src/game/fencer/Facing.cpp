#include "fencer/Facing.h"

#include "fencer/StatePredicatesAndStateRequests.h"

namespace ksl {

// A stand-in until the fencer's step lands, as its neighbours state it
// whole: toward the other player's fencer unless it is collapsing; left when
// it stands at or left of self.
void faceOpponent(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_faceOpponent");
    StandIn_Note("faceOpponent", Id(self));
    int32_t opponent = self->object_index == obj::YellowPlayer ? obj::OrangePlayer : obj::YellowPlayer;
    if (!Call(kslFunc_instance_exists, self, other, opponent).True() || isAlreadyCollapsing(self, other, opponent)) {
        return;
    }
    Set(self, kslVar_facingXScale, Le(RealOf(opponent, kslVar_x), Real(self, kslVar_x)) ? -1 : 1);
}

}  // namespace ksl

KSL_SCRIPT(faceOpponent)
