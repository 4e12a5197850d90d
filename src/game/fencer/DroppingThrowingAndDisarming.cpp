#include "fencer/DroppingThrowingAndDisarming.h"

#include "Object/Object_Class.h"
#include "Object/Instance_Main.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "match/GeneralUtilities.h"

namespace ksl {

// A stand-in until "swords meet and leave the hand" lands, as its
// neighbours state it whole: a DroppedWeapon where the sword was, rising 2 pixels per frame
// faster than the fencer; the hand is left empty.
double drop_weapon(CInstance* self, CInstance* other, double fencer) {
    ScriptTraceScope trace("ksl_Script_drop_weapon");
    CInstance* man = Instance_FindById(Int(fencer));
    if (!man || !man->object || !man->object->HasAncestor(obj::Man)) {
        ShowMessage(self, other, "not a player obj!!");
        return 0;
    }
    const double weapon = Real(man, kslVar_weapon);
    if (Eq(get_weapon_type(man, other), 1)) return kNoone;
    double dropped = Call(kslFunc_instance_create, self, other, Of(weapon, kslVar_x), Of(weapon, kslVar_y),
                          obj::DroppedWeapon).Real();
    SetOf(dropped, kslVar_hspd, Real(man, kslVar_hspd));
    SetOf(dropped, kslVar_vspd, Real(man, kslVar_vspd) - 2);
    SetOf(dropped, kslVar_image_xscale, Of(weapon, kslVar_image_xscale));
    SetOf(dropped, kslVar_type, Of(weapon, kslVar_type));
    SetOf(weapon, kslVar_type, 1);
    return dropped;
}

}  // namespace ksl

KSL_SCRIPT(drop_weapon)
