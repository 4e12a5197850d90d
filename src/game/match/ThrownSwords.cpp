#include "match/ThrownSwords.h"

namespace ksl {

// A stand-in until "swords meet and leave the hand" lands.
void check_FlyingWeapons_to_FlyingWeapons(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_check_FlyingWeapons_to_FlyingWeapons");
    StandIn_Note("check_FlyingWeapons_to_FlyingWeapons");
}

// A stand-in until "swords meet and leave the hand" lands.
void check_HeldWeapon_to_FlyingWeapons(CInstance*, CInstance*, double weapon) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_FlyingWeapons");
    StandIn_Note("check_HeldWeapon_to_FlyingWeapons", weapon);
}

// A stand-in until "swords meet and leave the hand" lands.
bool check_FlyingWeapon_to_FleshCollisionMask(CInstance*, CInstance*, double flesh) {
    ScriptTraceScope trace("ksl_Script_check_FlyingWeapon_to_FleshCollisionMask");
    StandIn_Note("check_FlyingWeapon_to_FleshCollisionMask", flesh);
    return false;
}

}  // namespace ksl

KSL_SCRIPT(check_FlyingWeapons_to_FlyingWeapons)
KSL_SCRIPT(check_HeldWeapon_to_FlyingWeapons)
KSL_SCRIPT(check_FlyingWeapon_to_FleshCollisionMask)
