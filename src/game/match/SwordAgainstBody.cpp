#include "match/SwordAgainstBody.h"

namespace ksl {

// A stand-in until stabs and deaths lands.
bool check_HeldWeapon_to_FleshCollisionMask(CInstance*, CInstance*, double flesh) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_FleshCollisionMask");
    StandIn_Note("check_HeldWeapon_to_FleshCollisionMask", flesh);
    return false;
}

}  // namespace ksl

KSL_SCRIPT(check_HeldWeapon_to_FleshCollisionMask)
