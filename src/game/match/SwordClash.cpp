#include "match/SwordClash.h"

namespace ksl {

// Stand-in.
bool check_HeldWeapon_to_HeldWeapon(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_HeldWeapon");
    StandIn_Note("check_HeldWeapon_to_HeldWeapon");
    return false;
}

}  // namespace ksl

ScriptValue* ksl_Script_check_HeldWeapon_to_HeldWeapon(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    using namespace ksl;
    return Return(result, check_HeldWeapon_to_HeldWeapon(self, other) ? 1 : 0);
}
