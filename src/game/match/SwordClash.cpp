#include "match/SwordClash.h"

namespace ksl {

// A stand-in until "swords meet and leave the hand" lands.
bool check_HeldWeapon_to_HeldWeapon(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_HeldWeapon");
    StandIn_Note("check_HeldWeapon_to_HeldWeapon");
    return false;
}

}  // namespace ksl

KSL_SCRIPT(check_HeldWeapon_to_HeldWeapon)
