#include "match/SwordClash.h"

namespace ksl {

// Stand-in.
bool check_HeldWeapon_to_HeldWeapon(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_HeldWeapon");
    StandIn_Note("check_HeldWeapon_to_HeldWeapon");
    return false;
}

}  // namespace ksl

KSL_SCRIPT(check_HeldWeapon_to_HeldWeapon)
