#include "match/SwordAgainstBody.h"

namespace ksl {

// Stand-in.
bool check_HeldWeapon_to_FleshCollisionMask(CInstance*, CInstance*, double flesh) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_FleshCollisionMask");
    StandIn_Note("check_HeldWeapon_to_FleshCollisionMask", flesh);
    return false;
}

}  // namespace ksl

ScriptValue* ksl_Script_check_HeldWeapon_to_FleshCollisionMask(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    using namespace ksl;
    return Return(result, check_HeldWeapon_to_FleshCollisionMask(self, other, ArgReal(argc, args, 0)) ? 1 : 0);
}
