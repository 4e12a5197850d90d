#include "match/AttackOverlapTests.h"

namespace ksl {

// A stand-in until the sword in the hand lands.
bool check_kick_overlap(CInstance*, CInstance*, double fencer, double) {
    ScriptTraceScope trace("ksl_Script_check_kick_overlap");
    StandIn_Note("check_kick_overlap", fencer);
    return false;
}

}  // namespace ksl

KSL_SCRIPT(check_kick_overlap)
