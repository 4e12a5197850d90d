#include <gtest/gtest.h>
#include <sys/resource.h>

#include "Platform/Timing.h"

namespace {

int pumps = 0;
void CountPump() { ++pumps; }

// The calling thread's voluntary context switches: it slept or blocked.
long VoluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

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

// Within the margin the whole wait is spun on the message pump. A spinning
// thread can still lose its CPU for the whole 5 ms (preempted, or the virtual
// machine paused), and then only a spin or two is seen; so each try must wait
// out the time, and one of a few tries must have run the pump many times
// without the thread ever giving up the CPU. A wait that sleeps any part of
// the 5 ms fails every try.
TEST_F(TimingTest, ShortWaitOnlySpinsOnThePump) {
    Timing_Wait(1);  // the code's pages are in before any try counts
    int most = 0, slept = 0;
    bool spun = false;
    for (int attempt = 0; attempt < 20 && !spun; ++attempt) {
        pumps = 0;
        const long switchesBefore = VoluntarySwitches();
        const int64_t start = Timing_NowMicros();
        const uint32_t last = Timing_Wait(5000);
        const int64_t end = Timing_NowMicros();
        const bool gaveUpTheCpu = VoluntarySwitches() != switchesBefore;
        EXPECT_GE(end - start, 5000);
        // The returned reading is the one that ended the wait.
        EXPECT_GE(last, start + 5000);
        EXPECT_LE(last, end);
        slept += gaveUpTheCpu;
        if (pumps > most) most = pumps;
        // A sleep of the whole 5 ms would leave one or two spins.
        spun = !gaveUpTheCpu && pumps > 20;
    }
    EXPECT_TRUE(spun) << "most spins in a try: " << most << ", tries that gave up the CPU: " << slept;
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
    const long switchesBefore = VoluntarySwitches();
    start = Timing_NowMicros();
    Timing_WaitMicros(40000);
    EXPECT_GE(Timing_NowMicros() - start, 40000);
    EXPECT_GE(firstPump - start, 30000);
    // The sleep shows as a given-up CPU, which the short wait must never do.
    EXPECT_GT(VoluntarySwitches(), switchesBefore);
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
