#include "fencer/KnockDownsAndRecoveries.h"

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LedgesAndLandings.h"
#include "fencer/StatePredicatesAndStateRequests.h"
#include "input/ButtonChecks.h"

namespace ksl {

// A stand-in until unarmed blows and knock-downs lands: a ledge in reach
// is taken, and the landing gets up, or slides with down held; the body
// is not animated.
void fallingHeadFirst(CInstance* self, CInstance* other, StateCall&) {
    tryToGrabALedge(self, other);
    if (!Is(self, kslVar_onGround)) return;
    constexpr double kDown = 3;
    const bool down = checkPlayerIndexButtonDown(self, other, Real(self, kslVar_playerIndex), kDown);
    set_nextState(self, other, down ? st::slide : st::gettingUp);
}

}  // namespace ksl
