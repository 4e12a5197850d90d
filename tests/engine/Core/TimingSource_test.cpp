#include "Core/TimingSource.h"

#include <gtest/gtest.h>

#include "Platform/Thread.h"
#include "Platform/Timing.h"

namespace {

TEST(TimingSource, AFixedSpeedStepsByWholeMicroseconds) {
    struct Case {
        double speed;
        int ticks;
        uint64_t elapsed;
    };
    const Case cases[] = {
        {60, 1, 16666},    // not 16667
        {60, 60, 999960},
        {30, 30, 999990},
        {1000000, 5, 5},
        {0.5, 2, 4000000},
    };
    Timing_Init();
    for (const Case& c : cases) {
        CTimingSource clock;
        clock.SetSpeed(c.speed);
        const uint64_t start = clock.lastTime;
        for (int i = 0; i < c.ticks; ++i) clock.Tick();
        EXPECT_EQ(clock.elapsed, c.elapsed) << c.speed;
        EXPECT_EQ(clock.lastTime - start, c.elapsed) << "real time plays no part";
        EXPECT_EQ(clock.GetSpeed(), c.speed);
    }
}

TEST(TimingSource, APausedClockKeepsItsTimeWhileItsLastTimeMoves) {
    CTimingSource clock;
    clock.SetSpeed(50);
    clock.Tick();
    clock.paused = true;
    const uint64_t last = clock.lastTime;
    clock.Tick();
    clock.Tick();
    EXPECT_EQ(clock.elapsed, 20000u);
    EXPECT_EQ(clock.lastTime, last + 40000);
    EXPECT_EQ(clock.lastPeriod, 20000);
}

TEST(TimingSource, WithoutASpeedRealTimeIsMeasured) {
    Timing_Init();
    CTimingSource clock;
    EXPECT_EQ(clock.GetSpeed(), 30.0) << "no speed and no tick yet";
    Thread_SleepMillis(5);
    clock.SetSpeed(0);
    EXPECT_EQ(clock.lastTime, 0u);
    clock.Tick();
    // The first measured tick counts from the clock's start.
    EXPECT_GE(clock.lastPeriod, 5000);
    EXPECT_EQ(clock.elapsed, static_cast<uint64_t>(clock.lastPeriod));
    EXPECT_NEAR(clock.GetSpeed(), 1000000.0 / static_cast<double>(clock.lastPeriod), 1e-9);
}

TEST(TimingSource, ResetForgetsTheTimeAndThePause) {
    Timing_Init();
    CTimingSource clock;
    clock.SetSpeed(60);
    clock.Tick();
    clock.paused = true;
    clock.Reset();
    EXPECT_EQ(clock.elapsed, 0u);
    EXPECT_EQ(clock.lastPeriod, 0);
    EXPECT_FALSE(clock.paused);
    EXPECT_LE(clock.lastTime, static_cast<uint64_t>(Timing_NowMicros()));
}

}  // namespace
