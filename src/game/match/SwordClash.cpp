#include "match/SwordClash.h"

#include "fencer/DroppingThrowingAndDisarming.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "input/ButtonQueries.h"
#include "match/AttackOverlapTests.h"

namespace ksl {

namespace {

constexpr double kRumble = 0.3, kPush = 1;

}  // namespace

// Only the yellow blade is laid as a segment, against the orange sword.
bool check_HeldWeapon_to_HeldWeapon(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_to_HeldWeapon");
    const double yellow = Real(self, kslVar_yellowInstance), orange = Real(self, kslVar_orangeInstance);
    const double yellowSword = RealOf(yellow, kslVar_weapon), orangeSword = RealOf(orange, kslVar_weapon);
    if (!IsOf(yellowSword, kslVar_visible) || !IsOf(orangeSword, kslVar_visible)) return false;
    // A type that is not a number is not an empty hand.
    if (NumberIs(Of(yellowSword, kslVar_type), fistWeapon) || NumberIs(Of(orangeSword, kslVar_type), fistWeapon)) {
        return false;
    }
    if (!check_HeldWeapon_overlap(self, other, yellowSword, orangeSword)) return false;

    setRumble(1, kRumble);
    setRumble(2, kRumble);
    try_to_disarm(self, other);
    const double push = Lt(RealOf(yellow, kslVar_x), RealOf(orange, kslVar_x)) ? -kPush : kPush;
    SetOf(yellow, kslVar_hspd, push);
    SetOf(orange, kslVar_hspd, -push);

    // Every held sword's tip jumps toward the other player's tip; the
    // second reads the first's new tip.
    for (With w(self, other, obj::HeldWeapon); w.Next();) {
        double opposite = RealOf(yellow, kslVar_weapon);
        if (Eq(opposite, Id(self))) opposite = RealOf(orange, kslVar_weapon);
        const double tipY = Real(self, kslVar_tipY);
        const double jitter = Call(kslFunc_random_range, self, other, -1, 1).Real();
        Set(self, kslVar_tipY, Real(self, kslVar_y) + (RealOf(opposite, kslVar_tipY) - tipY) + jitter);
    }
    return true;
}

}  // namespace ksl

KSL_SCRIPT(check_HeldWeapon_to_HeldWeapon)
