#pragma once
// The engine's microsecond clock (monotonic) and the frame wait.

#include <cstdint>

// Milliseconds of a frame wait that are spun rather than slept, default 10
// ("-sleepmargin", options-file "SleepMargin", game constant "@@SleepMargin").
extern int32_t SleepMargin;

// The window layer's message pump, run on every spin of the frame wait;
// null until the window exists.
extern void (*g_TimingMessagePump)();

// Starts the clock; Timing_NowMicros counts from here.
void Timing_Init();
int64_t Timing_NowMicros();
// The raw clock reading taken by Timing_Init (nanoseconds of the monotonic
// clock), which also mixes into randomize's seed.
int64_t Timing_StartStamp();

// Waits the given microseconds (at most 3 seconds): sleeps whole
// milliseconds beyond the sleep margin, then spins on the message pump until
// the time is reached. Returns the low 32 bits of the last clock reading; 0
// at once for 0 or less.
uint32_t Timing_WaitMicros(int64_t micros);
uint32_t Timing_Wait(int64_t micros);
