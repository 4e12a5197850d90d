#include "fencer/WeaponTypeAndStancePositions.h"

namespace ksl {

// A stand-in until the sword in the hand lands, as stated whole.
double get_weapon_type(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_get_weapon_type");
    double weapon = Real(self, kslVar_weapon);
    if (!Call(kslFunc_instance_exists, self, other, weapon).True()) return 1;
    return RealOf(weapon, kslVar_type);
}

// A stand-in until the sword in the hand lands: the sword held 8 pixels
// ahead at the middle height.
double lookup_weapon_x_pos(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_lookup_weapon_x_pos");
    return Real(self, kslVar_x) + 8 * Real(self, kslVar_facingXScale);
}

// A stand-in until the sword in the hand lands.
double lookup_weapon_y_pos(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_lookup_weapon_y_pos");
    return Real(self, kslVar_y) - 19;
}

}  // namespace ksl

KSL_SCRIPT(get_weapon_type)
KSL_SCRIPT(lookup_weapon_x_pos)
KSL_SCRIPT(lookup_weapon_y_pos)
