#include "fencer/Running.h"

#include "fencer/LedgesAndLandings.h"
#include "fencer/RunningAndStepping.h"

namespace ksl {

// A stand-in until "Fencers move" lands: of the run, only the fall off an
// edge and the steering by the held direction.
void run(CInstance* self, CInstance* other, StateCall&) {
    if (!Is(self, kslVar_onGround)) {
        grabLedgeOrFall(self, other);
        return;
    }
    moveLeftAndRightAccelFric(self, other, 0.2, 0.2);
}

}  // namespace ksl
