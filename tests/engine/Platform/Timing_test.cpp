#include <gtest/gtest.h>

#include "Platform/Timing.h"

namespace {

int pumps = 0;
void CountPump() { ++pumps; }

class TimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Timing_Init();
        pumps = 0;
        g_TimingMessagePump = CountPump;
        SleepMargin = 10;
    }
    void TearDown() override {
        g_TimingMessagePump = nullptr;
        SleepMargin = 10;
    }
};

TEST_F(TimingTest, ClockIsMonotonicFromInit) {
    const int64_t a = Timing_NowMicros();
    const int64_t b = Timing_NowMicros();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
}

TEST_F(TimingTest, NothingToWaitReturnsAtOnce) {
    EXPECT_EQ(Timing_WaitMicros(0), 0u);
    EXPECT_EQ(Timing_WaitMicros(-5), 0u);
    EXPECT_EQ(pumps, 0);
}

// Within the margin the whole wait is spun on the message pump.
TEST_F(TimingTest, ShortWaitOnlySpinsOnThePump) {
    const int64_t start = Timing_NowMicros();
    const uint32_t last = Timing_Wait(5000);
    const int64_t end = Timing_NowMicros();
    EXPECT_GE(end - start, 5000);
    EXPECT_GE(static_cast<uint32_t>(end) - last, 0u);
    // A sleep of the whole 5 ms would leave one or two spins.
    EXPECT_GT(pumps, 20);
}

// Beyond the margin the wait first sleeps: the pump is not run before the
// slept milliseconds have passed.
TEST_F(TimingTest, LongWaitSleepsThenSpinsTheMargin) {
    static int64_t firstPump;
    static int64_t start;
    firstPump = -1;
    g_TimingMessagePump = [] {
        if (firstPump < 0) firstPump = Timing_NowMicros();
    };
    start = Timing_NowMicros();
    Timing_WaitMicros(40000);
    EXPECT_GE(Timing_NowMicros() - start, 40000);
    EXPECT_GE(firstPump - start, 30000);
}

TEST_F(TimingTest, WaitIsCutToThreeSeconds) {
    SleepMargin = 1;
    const int64_t start = Timing_NowMicros();
    Timing_WaitMicros(10000000);
    const int64_t waited = Timing_NowMicros() - start;
    EXPECT_GE(waited, 3000000);
    EXPECT_LT(waited, 9000000);
}

}  // namespace
