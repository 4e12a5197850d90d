/*
 * Creates a pre-match fencer armed and in stance, and draws a tournament entrant's icon 32 pixels
 * below the caller.
 */
#include "modes/PreMatchFencer.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "modes/DrawingScriptsAndPlayerIcons.h"

namespace ksl {

void preMatchFencer(CInstance* self, CInstance* other, double fencerObject) {
    const double fencer =
        Call(kslFunc_instance_create, self, other, Get(self, kslVar_x), Get(self, kslVar_y), fencerObject).Real();
    // Inside the loop self is the new fencer, so the state and weapon go to it and not to the
    // object that created it.
    for (With w(self, other, fencer); w.Next();) {
        set_nextState(self, other, Value(st::fencing));
        set_weapon_type(self, other, swordWeapon);
    }
}

void preMatchIcon(CInstance* self, CInstance* other, double playerIndex) {
    drawPlayerIconAtFlash(self, other, Of(obj::Tournament, kslVar_currentPlayer, At(playerIndex)).Real(),
                          Real(self, kslVar_x), Real(self, kslVar_y) + 32, true);
}

}  // namespace ksl
