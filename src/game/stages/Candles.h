#pragma once
// What the castle's candles share: a candle puffs flame only while the game
// runs and it stands near the view's centre.

#include <cmath>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/StepDriver.h"

namespace ksl {

inline bool CandleBurns(CInstance* self, CInstance* other) {
    constexpr double kReach = 170;  // horizontally from the view's centre
    if (paused(self, other)) return false;
    return Lt(std::fabs(Real(self, kslVar_x) - cameraCenterX(self, other)), kReach);
}

}  // namespace ksl
