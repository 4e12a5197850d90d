#include "fencer/StairStates.h"

#include "fencer/Facing.h"
#include "fencer/FencerCollisionWithTheLevel.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/StateBodyKit.h"
#include "fencer/StateChange.h"
#include "fencer/StatePredicatesAndStateRequests.h"

namespace ksl {

using namespace body;

namespace {

constexpr double kStairStateDown = 30, kStairStateUp = 31;

// Both states but for their facing and their sprite; no attack is read on
// the stairs.
// `turned` is the facing that belongs to the other state.
void OnStairs(CInstance* self, CInstance* other, double turned, double otherState, double sprite) {
    if (Airborne(self, other)) return;
    if (!Call(kslFunc_place_meeting, self, other, Real(self, kslVar_x), Real(self, kslVar_y) + 1, obj::Stairs).True()) {
        set_nextState(self, other, st::fencing);
        return;
    }
    faceOpponent(self, other);
    if (Eq(Real(self, kslVar_facingXScale), turned)) {
        set_nextState(self, other, otherState);
        return;
    }
    setFleshSprite(self, other, sprite);
    Set(self, kslVar_stairYModifier, 0);
    if (Pressed(self, other, kJump)) {
        set_nextState(self, other, st::jumpUp);
        return;
    }
    stairStepping(self, other);
    // Up then down in one frame: from the top stance only the lowering shows.
    if (Pressed(self, other, kUp)) shift_weapon_stance(self, other, kUp);
    if (Pressed(self, other, kDown)) shift_weapon_stance(self, other, kDown);
}

}  // namespace

void downStairs(CInstance* self, CInstance* other, StateCall&) {
    OnStairs(self, other, 1, kStairStateUp, spr::sManDownStairsMed);
}

// Only the high stance shows on the way up.
void upStairs(CInstance* self, CInstance* other, StateCall&) {
    const bool high = Eq(Real(self, kslVar_stance), st::hiStance);
    OnStairs(self, other, -1, kStairStateDown, high ? spr::sManUpStairsHi : spr::sManUpStairsMed);
}

}  // namespace ksl
