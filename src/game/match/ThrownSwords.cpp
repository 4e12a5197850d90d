#include "match/ThrownSwords.h"

namespace ksl {

// Stand-in.
void check_FlyingWeapons_to_FlyingWeapons(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_check_FlyingWeapons_to_FlyingWeapons");
    StandIn_Note("check_FlyingWeapons_to_FlyingWeapons");
}

// Stand-in.
void check_HeldWeapon_to_FlyingWeapons(CInstance*, CInstance*, double weapon) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_FlyingWeapons");
    StandIn_Note("check_HeldWeapon_to_FlyingWeapons", weapon);
}

// Stand-in.
bool check_FlyingWeapon_to_FleshCollisionMask(CInstance*, CInstance*, double flesh) {
    ScriptTraceScope trace("ksl_Script_check_FlyingWeapon_to_FleshCollisionMask");
    StandIn_Note("check_FlyingWeapon_to_FleshCollisionMask", flesh);
    return false;
}

}  // namespace ksl

ScriptValue* ksl_Script_check_FlyingWeapons_to_FlyingWeapons(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    using namespace ksl;
    check_FlyingWeapons_to_FlyingWeapons(self, other);
    return ksl::Return(result, 0);
}

ScriptValue* ksl_Script_check_HeldWeapon_to_FlyingWeapons(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    using namespace ksl;
    check_HeldWeapon_to_FlyingWeapons(self, other, ArgReal(argc, args, 0));
    return ksl::Return(result, 0);
}

ScriptValue* ksl_Script_check_FlyingWeapon_to_FleshCollisionMask(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    using namespace ksl;
    return Return(result, check_FlyingWeapon_to_FleshCollisionMask(self, other, ArgReal(argc, args, 0)) ? 1 : 0);
}
