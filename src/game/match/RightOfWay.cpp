#include "match/RightOfWay.h"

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

}  // namespace ksl

KSL_SCRIPT(getPriority)
KSL_SCRIPT(collapsePlayerByFlying)
KSL_SCRIPT(manageRightOfWay)
