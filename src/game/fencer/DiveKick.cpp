/*
 * Runs one frame of the dive kick, its rebound and its skid, with rumble and sprite set first
 * through Begin. The kick ends in a throw, on the ground or when its horizontal speed is gone; the
 * rebound ends in a run or a drop. The skid takes button presses until its animation ends, then
 * turns into a run.
 */
#include "fencer/DiveKick.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/LungeOrSwordButt.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "fencer/StompsAndCollapse.h"
#include "input/ButtonQueries.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kRollingLanding = 61, kStoppedInTheAir = 62;

// Every frame of the three states starts with its rumble and its sprite.
void Begin(CInstance* self, CInstance* other, double rumble, double sprite) {
    setRumble(Real(self, kslVar_playerIndex), rumble);
    setFleshSprite(self, other, sprite);
}

}  // namespace

void diveKick(CInstance* self, CInstance* other, StateCall&) {
    Add(self, kslVar_buttonHeldCounter, 1);  // frames kicking
    Begin(self, other, 0.1, spr::sManDiveKick);
    // Tested before the landing, so a throw combo on the very frame of contact still throws.
    if (HasWeapon(self, other) && ThrowCombo(self, other)) {
        set_nextState(self, other, st::throwingWeaponMidAir);
        return;
    }
    frameSpeedLoop(self, other, 0.4, false);
    if (Is(self, kslVar_onGround)) {
        // Down counts only on the frame of landing: held it gives state 61, otherwise the skid.
        set_nextState(self, other, Held(self, other, kDown) ? kRollingLanding : st::DiveKickSkid);
    } else if (Eq(Real(self, kslVar_hspd), 0)) {
        // A wall leads here too: manCollideX sets hspd to 0, which this test then sees.
        set_nextState(self, other, kStoppedInTheAir);
    }
}

// Back on the ground the rebound runs on at once.
void diveKickOver(CInstance* self, CInstance* other, StateCall&) {
    Begin(self, other, 0.3, spr::sManDiveKickOver);
    // Landing is tested first, so touching the ground cuts the rebound's animation short.
    if (Is(self, kslVar_onGround)) {
        set_nextState(self, other, st::run);
    } else if (frameSpeedLoop(self, other, 0.6, false)) {
        set_nextState(self, other, st::dropDown);
    }
}

// The skid's end wins over every button but a stomp.
void DiveKickSkid(CInstance* self, CInstance* other, StateCall&) {
    Begin(self, other, 0.2, spr::sManDiveKickSkid);
    // Read once, because the same press is offered to the stomp first and to the ordinary attack
    // further down.
    const bool attack = Pressed(self, other, kAttack);
    if (attack && tryToStomp(self, other)) return;
    if (frameSpeedLoop(self, other, 0.6, false)) {
        set_nextState(self, other, st::run);
        return;
    }
    if (Held(self, other, kDown)) {
        set_nextState(self, other, kRollingLanding);
    } else if (Pressed(self, other, kJump)) {
        set_nextState(self, other, st::jumpUp);
    } else {
        if (attack) {
            set_nextState(self, other, HasWeapon(self, other) ? lungeOrSwordButt(self, other) : st::punching);
        }
        // Runs after an attack request as well, so a skid that leaves the ground still gets its
        // ledge or fall.
        if (!Is(self, kslVar_onGround)) grabLedgeOrFall(self, other);
    }
}

}  // namespace ksl
