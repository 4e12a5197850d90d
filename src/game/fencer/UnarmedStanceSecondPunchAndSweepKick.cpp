#include "fencer/UnarmedStanceSecondPunchAndSweepKick.h"

#include "fencer/LedgesAndLandings.h"

namespace ksl {

// A stand-in until unarmed blows and knock-downs lands: in the air, a
// ledge or the fall; on the ground nothing.
void unarmedStance(CInstance* self, CInstance* other, StateCall&) {
    if (!Is(self, kslVar_onGround)) grabLedgeOrFall(self, other);
}

}  // namespace ksl
