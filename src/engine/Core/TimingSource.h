#pragma once
// The game clock: advances one frame period per tick and adds up elapsed
// game time in microseconds, either at a fixed speed (frames per second),
// which never depends on how late a frame came, or, with no speed, by
// measuring real time.

#include <cstdint>

class CTimingSource {
public:
    uint64_t elapsed = 0;     // game time so far
    uint64_t lastTime = 0;    // time of the last tick
    bool paused = false;      // ticks still move lastTime but add nothing
    double speed = 0.0;       // frames per second; 0 or less: real time
    int64_t lastPeriod = 0;   // length of the last tick

    // Elapsed and period back to 0, not paused; lastTime is now at a fixed
    // speed, else 0 (so the first measured tick counts from the clock's start).
    void Reset();
    void SetSpeed(double framesPerSecond);
    void Tick();
    // The speed; else the rate of the last measured tick; else 30.
    double GetSpeed() const;
};

// The game's clock.
extern CTimingSource g_GameClock;
