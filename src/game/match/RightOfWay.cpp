#include "match/RightOfWay.h"

#include <cmath>

namespace ksl {

// A stand-in until the right of way lands, as stated whole by its neighbours.
double getPriority(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_getPriority");
    double place = Call(kslFunc_ds_list_find_index, self, other, Of(obj::System, kslVar_priorityList),
                        Of(fencer, kslVar_state)).Real();
    return Eq(place, -1) ? 99999999 : place;
}

// A stand-in until the right of way lands.
void collapsePlayerByFlying(CInstance*, CInstance*, double fencer) {
    ScriptTraceScope trace("ksl_Script_collapsePlayerByFlying");
    StandIn_Note("collapsePlayerByFlying", fencer);
}

// A stand-in until the right of way lands.
void manageRightOfWay(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manageRightOfWay");
    StandIn_Note("manageRightOfWay");
}

// A stand-in until the right of way lands, as stated whole: how fast the
// fencers move, summed over both axes; the arcade ladder counts only
// player 1's.
double getManVelocity(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getManVelocity");
    const bool onlyPlayerOne = NumberIs(Of(obj::System, kslVar_flow), 2);
    double sum = 0;
    for (With w(self, other, obj::Man); w.Next();) {
        if (onlyPlayerOne && !Eq(Real(self, kslVar_playerIndex), 1)) continue;
        sum += std::fabs(Real(self, kslVar_hspd)) + std::fabs(Real(self, kslVar_vspd));
    }
    return sum;
}

}  // namespace ksl

KSL_SCRIPT(getPriority)
KSL_SCRIPT(collapsePlayerByFlying)
KSL_SCRIPT(manageRightOfWay)
KSL_SCRIPT(getManVelocity)
