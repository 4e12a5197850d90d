/*
 * Measures time in microseconds from s_start on a steady clock and holds the caller for a frame's
 * remaining time. Timing_WaitMicros sleeps through the first part and spins through the last
 * SleepMargin milliseconds, calling the message pump on each turn.
 */
#include "Platform/Timing.h"

#include <cerrno>
#include <chrono>
#include <ctime>

int32_t SleepMargin = 10;
void (*g_TimingMessagePump)() = nullptr;

namespace {

using Clock = std::chrono::steady_clock;
static_assert(Clock::is_steady, "the frame clock must never go backwards");

Clock::time_point s_start = Clock::now();

constexpr int64_t kLongestWait = 3000000;

// Sleeps against the monotonic clock, resuming after signals.
void SleepMillis(int64_t millis) {
    timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    due.tv_sec += millis / 1000;
    due.tv_nsec += (millis % 1000) * 1000000;
    // tv_nsec must stay below one second or the sleep is rejected: 700 ms on the clock plus 500 ms
    // gives 1200000000, which becomes one second more and 200000000.
    if (due.tv_nsec >= 1000000000) {
        due.tv_sec += 1;
        due.tv_nsec -= 1000000000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

}  // namespace

void Timing_Init() { s_start = Clock::now(); }

int64_t Timing_NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - s_start).count();
}

int64_t Timing_StartStamp() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(s_start.time_since_epoch()).count();
}

uint32_t Timing_WaitMicros(int64_t micros) {
    if (micros <= 0) return 0;
    if (micros > kLongestWait - 1) micros = kLongestWait;
    const int64_t start = Timing_NowMicros();
    // With a margin of 10, a wait of 16667 sleeps 6 ms and spins the rest; a wait of 5000 comes
    // out negative and is spun entirely.
    int64_t sleepMillis = (micros - static_cast<int64_t>(SleepMargin) * 1000) / 1000;
    if (sleepMillis < 0) sleepMillis = 0;
    if (sleepMillis != 0) SleepMillis(sleepMillis);

    int64_t now;
    do {
        if (g_TimingMessagePump != nullptr) g_TimingMessagePump();
        now = Timing_NowMicros();
    } while (now >= start && now < start + micros);
    return static_cast<uint32_t>(now);
}

uint32_t Timing_Wait(int64_t micros) { return Timing_WaitMicros(micros); }
