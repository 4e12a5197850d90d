#pragma once
// The frame profiler: sections opened and closed by the instrumented places
// (Core/ProfileSections.h) build a call tree with call counts and times,
// kept across frames until it is reset. The tree goes to the remote
// debugger with the status reply (with a per-frame stream of samples) and,
// with "-profiledump <file> <seconds>", to a text file rewritten every
// interval and once more at exit.

#include <cstdint>

class IBuffer;

// One node of the call tree. Entry 0 is the root (key 0).
struct ProfileEntry {
    uint32_t key;          // kind in the top 4 bits, id in the low 28
    uint64_t calls;        // times the section was closed
    uint64_t time;         // summed durations, microseconds
    int32_t firstChild;    // -1: none
    int32_t nextSibling;   // -1: none
    uint32_t frameTime;    // durations since the last sample
};

// The profiler's clock in microseconds: Profiler_CounterClock, which keeps
// to Timing_NowMicros at a fraction of its cost; tests set their own.
extern int64_t (*g_ProfilerClock)();
int64_t Profiler_CounterClock();

// Start-up, only when the game data allows the debugger. With a dump file
// the profiler is on from the start; without one it waits for the
// debugger. A bare file name lands in the save area.
void Profiler_Init(const char* dumpFile, int32_t intervalSeconds);
void Profiler_Shutdown();
void Profiler_SetSuspended(bool suspended);
void Profiler_SetDebugMode(bool on);

int64_t Profiler_BeginFrame();
void Profiler_EndFrame();
void Profiler_BeginStep();
void Profiler_EndStep();
void Profiler_Begin(uint32_t kind, uint32_t id);
// Closes the innermost section; nothing when none is open.
void Profiler_End();

// The profiler block of the debugger's status reply, then a reset.
void Profiler_WriteDebugData(IBuffer* reply);
void Profiler_Reset();
// Writes the text dump to the dump path.
void Profiler_Dump();
// At exit: the last dump when one was asked for.
void Profiler_DumpAtExit();

// What tests and the dump read.
bool Profiler_IsInitialised();
bool Profiler_IsEnabled();
int32_t Profiler_EntryCount();
const ProfileEntry* Profiler_Entry(int32_t index);
int32_t Profiler_Frames();
int32_t Profiler_SampleCount();
const char* Profiler_DumpPath();
// The name of a phase id, or null.
const char* Profiler_PhaseName(uint32_t id);
// The platform name of a platform number as the dump prints it.
const char* Profiler_PlatformName(int32_t number);
