#include "fencer/SwordSpinAndSabreStance.h"

#include "fencer/FencingStance.h"
#include "fencer/SpritePerState.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kSpin = 91, kSabreStance = 92;

}  // namespace

// Standing still; the spin stops only as its animation wraps.
void spinSword(CInstance* self, CInstance* other, StateCall&) {
    Set(self, kslVar_hspd, 0);
    setFleshSprite(self, other, spr::sManSpinSword);
    if (frameSpeedLoop(self, other, 0.6, true) && !Held(self, other, kAttack)) {
        set_nextState(self, other, kSabreStance);
    }
}

// A press of attack is held too, so attacking here always spins.
void sabreStance(CInstance* self, CInstance* other, StateCall&) {
    if (Held(self, other, kAttack)) {
        set_nextState(self, other, kSpin);
        return;
    }
    fencingStance(self, other, spr::sManSabreStandMed);
}

}  // namespace ksl
