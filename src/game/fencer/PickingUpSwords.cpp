/*
 * Lets a fencer take a loose weapon by copying the container's type onto the weapon it already
 * holds, and sets the sprite a loose sword shows. The pickup hands the fencer's flesh to the
 * search, which tests the containers one by one and returns the id of the first that overlaps it;
 * the container is then killed.
 */
#include "fencer/PickingUpSwords.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "match/AttackOverlapTests.h"
#include "match/GeneralUtilities.h"
#include "presentation/SoundEffectScripts.h"

namespace ksl {

namespace {

constexpr double kPickUpPitch = 2;

}  // namespace

// Whatever the hand held, it now holds the container's weapon, in the low
// stance.
void tryToPickup(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_tryToPickup");
    const double container = find_overlapping_PickupContainer(self, other, Real(self, kslVar_flesh));
    if (Eq(container, kNoone)) return;
    // The held weapon instance stays and only its type changes. The type is read before kill,
    // while the container still exists.
    SetOf(Real(self, kslVar_weapon), kslVar_type, Of(container, kslVar_type));
    kill(self, other, container);
    Set(self, kslVar_stance, st::loStance);
    playSoundAtLoopEffect(self, other, snd::sfxPickUpSword, Real(self, kslVar_x), Real(self, kslVar_y), 0,
                          kPickUpPitch);
}

double find_overlapping_PickupContainer(CInstance* self, CInstance* other, double target) {
    ScriptTraceScope trace("ksl_Script_find_overlapping_PickupContainer");
    // The loop rebinds self to a container on each pass, so Id(self) below is the container's id,
    // not the fencer's.
    for (With w(self, other, obj::PickupContainer); w.Next();) {
        if (check_PickupContainer_overlap(self, other, Id(self), target)) return Id(self);
    }
    return kNoone;
}

void pick_droppedWeapon_graphic(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_pick_droppedWeapon_graphic");
    if (Eq(Real(self, kslVar_type), swordWeapon)) Set(self, kslVar_sprite_index, spr::sFlyingSword);
}

void pick_PickupContainer_graphic(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_pick_PickupContainer_graphic");
    if (Eq(Real(self, kslVar_type), swordWeapon)) Set(self, kslVar_sprite_index, spr::sSword);
}

void pick_sound() { ScriptTraceScope trace("ksl_Script_pick_sound"); }

}  // namespace ksl

KSL_SCRIPT(tryToPickup)
KSL_SCRIPT(find_overlapping_PickupContainer)
KSL_SCRIPT(pick_droppedWeapon_graphic)
KSL_SCRIPT(pick_PickupContainer_graphic)
KSL_SCRIPT(pick_sound)
