/*
 * Steps the game clock by a fixed period or by measured real time, with lastTime as the base that
 * both modes advance from.
 */
#include "Core/TimingSource.h"

#include "Platform/Timing.h"

CTimingSource g_GameClock;

void CTimingSource::Reset() {
    elapsed = 0;
    lastPeriod = 0;
    paused = false;
    lastTime = speed > 0.0 ? static_cast<uint64_t>(Timing_NowMicros()) : 0;
}

void CTimingSource::SetSpeed(double framesPerSecond) {
    speed = framesPerSecond;
    Reset();
}

void CTimingSource::Tick() {
    // A fixed speed steps by whole microseconds: 60 frames give 16666 each.
    const uint64_t now = speed > 0.0 ? lastTime + static_cast<uint64_t>(1000000.0 / speed)
                                     : static_cast<uint64_t>(Timing_NowMicros());
    lastPeriod = static_cast<int64_t>(now - lastTime);
    // A paused tick still moves lastTime below, so the time spent paused is not added in one lump
    // on resuming.
    if (!paused) elapsed += static_cast<uint64_t>(lastPeriod);
    lastTime = now;
}

double CTimingSource::GetSpeed() const {
    if (speed > 0.0) return speed;
    if (lastPeriod > 0) return 1000000.0 / static_cast<double>(lastPeriod);
    return 30.0;
}
