/*
 * Measures nested timed sections and gathers them into a call tree, which is either sent to a
 * debugger or written out as a text table. Profiler_Begin and Profiler_End keep a stack of open
 * sections and add each duration to the tree entry for that key under its parent, while the frame
 * and step calls around them collect totals. All of it shares the single state P, so Profiler_Init
 * has to come before any section is recorded. The time spent in Profiler_Begin is summed as
 * overhead and subtracted from later readings. Profiler_WriteDebugData clears the figures after
 * sending them, whereas Profiler_Dump leaves them to accumulate.
 */
#include "Debug/Profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Buffer/IBuffer.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Core/GameData.h"
#include "Core/ProfileSections.h"
#include "Core/RunFlags.h"
#include "Debug/DebugWrite.h"
#include "Debug/Debug_Services.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Platform/Timing.h"
#include "Script/Code_Class.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

// Timing_NowMicros, read through the processor's time-stamp counter: the
// profiler reads the clock three times a section, thousands of times a
// frame, and a clock call costs several counter reads. The real clock is
// read again after every millisecond of counter time; the counter's rate
// is measured against it from the thread's first reading on. A reading
// whose two counter reads lie far apart (the thread was preempted between
// them) is answered but not kept.
int64_t Profiler_CounterClock() {
#if defined(__x86_64__) || defined(__i386__)
    struct Readings {
        uint64_t baseTicks = 0, anchorTicks = 0, span = 0;  // span: 0 until the rate is known
        int64_t baseMicros = 0, anchorMicros = 0, last = 0;
        double microsPerTick = 0;
    };
    // Each thread calibrates for itself, so no lock is needed and one thread's anchor never serves
    // another.
    static thread_local Readings r;
    constexpr uint64_t kCloseTicks = 100000;  // tens of microseconds at any counter rate
    const uint64_t ticks = __rdtsc();
    int64_t now;
    // While span is 0 this test fails and the real clock is read. The subtraction is unsigned, so
    // a counter that reads lower than the anchor wraps to a huge difference and also falls through
    // to the real clock.
    if (ticks - r.anchorTicks < r.span) {
        now = r.anchorMicros + int64_t(double(ticks - r.anchorTicks) * r.microsPerTick);
    } else {
        now = Timing_NowMicros();
        const uint64_t after = __rdtsc();
        if (after - ticks < kCloseTicks) {
            // The clock was read somewhere between the two counter reads, so their midpoint is
            // taken as its counter value.
            const uint64_t at = ticks + (after - ticks) / 2;
            if (r.baseTicks == 0) {
                r.baseTicks = at;
                r.baseMicros = now;
            } else if (now - r.baseMicros >= 1000 && at > r.baseTicks) {
                // The base stays at the first kept reading, so the rate is averaged over an ever
                // longer stretch. If 3,000,000 ticks passed in 1000 microseconds, a tick is 1/3000
                // microsecond and span comes to about 3,000,000 ticks, one millisecond.
                r.microsPerTick = double(now - r.baseMicros) / double(at - r.baseTicks);
                r.span = uint64_t(1000.0 / r.microsPerTick);
            }
            r.anchorTicks = at;
            r.anchorMicros = now;
        }
    }
    // A fresh anchor can lie slightly behind the value extrapolated from the old one. Callers
    // subtract readings as unsigned numbers, where a backward step would become an enormous
    // duration.
    if (now < r.last) now = r.last;  // a new reading never steps back
    return r.last = now;
#else
    return Timing_NowMicros();
#endif
}

// Constant initialisation gives the table its value before any dynamic initialiser runs, so
// entries filled in at start-up are not overwritten later.
constinit DebugServices g_DebugServices;
int64_t (*g_ProfilerClock)() = Profiler_CounterClock;

namespace {

// An open section. It holds its tree entry as an index because the entry array can move when it
// grows, and its start time already has the overhead taken off.
struct ProfileSection {
    uint32_t kind, id;
    uint32_t entry;
    uint64_t start;
};

constexpr uint32_t kKeyIdMask = 0x0FFFFFFFu;
// The kind takes the top four bits and the id the lower 28: kind 2 with id 5 gives 0x20000005,
// which WireKey turns into 200005.
uint32_t KeyOf(uint32_t kind, uint32_t id) { return (kind << 28) | (id & kKeyIdMask); }
// The debugger's form of a key.
uint32_t WireKey(uint32_t key) { return (key >> 28) * 100000u + (key & kKeyIdMask); }

// Indexed by phase id, so the order must match the PROFILE_PHASE_ values.
const char* const kPhaseNames[PROFILE_PHASE_COUNT] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame",
};

const char* const kPlatformNames[] = {
    "Win32", "MacOSX", "PSP", "iOS", "Android", "Symbian", "Linux", "WindowsPhone", "Tizen", "Windows8Native",
    "WiiU", "3DS", "PSVita", "BB10", "PS4", "XboxOne", "PS3", "Xbox360", "Windows UWP",
};

struct Profiler {
    // Microseconds spent inside Profiler_Begin since the frame began.
    uint64_t overhead = 0;
    ProfileSection* stack = nullptr;
    int32_t stackDepth = 0, stackCapacity = 0;
    // The tree, linked by indices into this array with -1 for no link. Entry 0 is the root and
    // stands for no section.
    ProfileEntry* entries = nullptr;
    int32_t entryCount = 0, entryCapacity = 0;
    // The entry of the innermost open section, or 0 when none is open; new sections become its
    // children.
    int32_t current = 0;
    bool initialised = false, enabled = false, suspended = false, inFrame = false;
    bool recordSamples = false, dumpToFile = false;
    std::string dumpPath;
    uint64_t lastDumpTime = 0;
    int32_t dumpInterval = 0;
    std::vector<std::string> codeNames;
    bool codeNamesBuilt = false;
    int32_t frames = 0;
    uint64_t frameStart = 0, totalTime = 0, totalFrameToFrame = 0;
    uint64_t stepStart = 0, totalStepTime = 0, frameStepTime = 0;
    // Frame records laid end to end until Profiler_WriteDebugData sends them: three header words,
    // then three words per entry.
    uint32_t* samples = nullptr;
    int32_t sampleCount = 0, sampleCapacity = 0;
    // The children found last, by parent and key: a frame opens the same
    // sections under the same parents again and again.
    struct Found {
        int32_t parent;
        uint32_t key;
        int32_t child;
    } found[256];
} P;

uint64_t ProfilerNow() { return static_cast<uint64_t>(g_ProfilerClock()); }
// Time with the overhead removed. Compare it only with other corrected times, as
// Profiler_BeginFrame sets the overhead back to 0.
uint64_t Clock() { return ProfilerNow() - P.overhead; }

void AddRoot() {
    // Remembered indices would point at entries about to be discarded. No real parent is -1, so
    // that value marks a slot as empty.
    for (auto& f : P.found) f = {-1, 0, -1};
    P.entryCount = 0;
    ProfileEntry& root = P.entries[P.entryCount++];
    root = ProfileEntry{0, 0, 0, -1, -1, 0};
    P.current = 0;
}

// The child of the current entry with this key, appended when missing.
int32_t FindOrAddChild(uint32_t key) {
    // The top eight bits of the mixed product pick one of the 256 slots. Two pairs that share a
    // slot merely replace each other, since the sibling list below still finds either one.
    Profiler::Found& found = P.found[(uint32_t(P.current) * 0x9E3779B1u ^ key * 0x85EBCA77u) >> 24];
    if (found.parent == P.current && found.key == key) return found.child;
    int32_t last = -1;
    for (int32_t i = P.entries[P.current].firstChild; i >= 0; i = P.entries[i].nextSibling) {
        if (P.entries[i].key == key) return found = {P.current, key, i}, i;
        last = i;
    }
    // May move the array, so a pointer or reference to an entry must not be held across this call.
    // Starting from 128, it doubles once 127 entries are in use.
    if (P.entryCount >= P.entryCapacity - 1) {
        const int32_t grown = P.entryCapacity * 2;
        P.entries = static_cast<ProfileEntry*>(MemRealloc(P.entries, sizeof(ProfileEntry) * size_t(grown)));
        P.entryCapacity = grown;
    }
    const int32_t index = P.entryCount++;
    found = {P.current, key, index};
    P.entries[index] = ProfileEntry{key, 0, 0, -1, -1, 0};
    // Appending at the tail keeps siblings in the order they were first opened.
    if (last < 0)
        P.entries[P.current].firstChild = index;
    else
        P.entries[last].nextSibling = index;
    return index;
}

void WriteLine(FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteLine(FILE* f, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // At most 1022 characters and a terminator are stored, but the return value is the full length
    // the text would have had. Hence the clamp below, after which the newline takes the
    // terminator's place.
    int n = vsnprintf(line, 1023, format, args);
    va_end(args);
    if (n < 0) n = 0;
    if (n > 1022) n = 1022;
    line[n] = '\n';
    fwrite(line, 1, size_t(n) + 1, f);
}

// Copies the names into a table indexed by code id; ids outside the list's count and scripts
// without a name leave their slot empty, which NameOf shows as "<?>".
void BuildCodeNames() {
    P.codeNamesBuilt = true;
    const int count = Code_ListCount();
    P.codeNames.assign(size_t(count > 0 ? count : 0), std::string());
    for (const CCode* code = Code_ListHead(); code != nullptr; code = code->next)
        if (code->code_id >= 0 && code->code_id < count && code->name) P.codeNames[size_t(code->code_id)] = code->name;
}

std::string NameOf(uint32_t key) {
    const uint32_t kind = key >> 28, id = key & kKeyIdMask;
    if (kind == PROFILE_KIND_PHASE) {
        char name[256];
        snprintf(name, sizeof name, "[%s]", Profiler_PhaseName(id) ? Profiler_PhaseName(id) : "?");
        return name;
    }
    if (kind == PROFILE_KIND_BUILTIN && id < uint32_t(BuiltinCount))
        return BuiltinTable[id].name;
    if (kind == PROFILE_KIND_CODE && id < P.codeNames.size() && !P.codeNames[id].empty()) return P.codeNames[id];
    return "<?>";
}

}  // namespace

const char* Profiler_PhaseName(uint32_t id) { return id < PROFILE_PHASE_COUNT ? kPhaseNames[id] : nullptr; }

const char* Profiler_PlatformName(int32_t number) {
    const int32_t count = int32_t(sizeof kPlatformNames / sizeof kPlatformNames[0]);
    return number >= 0 && number < count ? kPlatformNames[number] : "?";
}

void Profiler_Init(const char* dumpFile, int32_t intervalSeconds) {
    // Releases the arrays of an earlier initialisation, so calling this twice does not leak them.
    Profiler_Shutdown();
    P.dumpToFile = dumpFile != nullptr && dumpFile[0] != '\0';
    P.initialised = true;
    P.enabled = P.suspended = P.inFrame = false;
    // The debugger's samples; a dump to a file and the version-2 data mode
    // do without them.
    P.recordSamples = !P.dumpToFile && !LayerMode;
    P.overhead = P.frameStart = P.totalTime = P.totalFrameToFrame = 0;
    P.stepStart = P.totalStepTime = P.frameStepTime = 0;
    P.lastDumpTime = 0;
    P.frames = 0;
    P.dumpPath.clear();
    P.codeNames.clear();
    P.codeNamesBuilt = false;
    P.dumpInterval = intervalSeconds;
    P.stackCapacity = 10;
    P.stackDepth = 0;
    P.stack = static_cast<ProfileSection*>(MemAlloc(sizeof(ProfileSection) * size_t(P.stackCapacity)));
    P.entryCapacity = 128;
    P.entries = static_cast<ProfileEntry*>(MemAlloc(sizeof(ProfileEntry) * size_t(P.entryCapacity)));
    g_ProfilingThisFrame = false;
    // Needs the entry array allocated above, because it writes the root into it.
    AddRoot();
    if (P.recordSamples) {
        P.sampleCapacity = 32768;
        P.sampleCount = 0;
        P.samples = static_cast<uint32_t*>(MemAlloc(sizeof(uint32_t) * size_t(P.sampleCapacity)));
    }
    if (P.dumpToFile) {
        P.enabled = true;
        // A plain file name is resolved through the save path; one containing a slash or backslash
        // is used as given.
        const bool bare = std::strchr(dumpFile, '/') == nullptr && std::strchr(dumpFile, '\\') == nullptr;
        P.dumpPath = bare ? LoadSave_ResolveSavePath(dumpFile) : std::string(dumpFile);
    }
}

void Profiler_Shutdown() {
    if (!P.initialised) return;
    P.initialised = P.enabled = false;
    g_ProfilingThisFrame = false;
    MemFree(P.stack);
    MemFree(P.entries);
    MemFree(P.samples);
    P.stack = nullptr;
    P.entries = nullptr;
    P.samples = nullptr;
    P.stackDepth = P.stackCapacity = P.entryCount = P.entryCapacity = P.sampleCount = P.sampleCapacity = 0;
    P.codeNames.clear();
    P.codeNamesBuilt = false;
    P.dumpPath.clear();
}

// Suspending stops the current frame's profiling at once, while resuming takes effect at the next
// Profiler_BeginFrame.
void Profiler_SetSuspended(bool suspended) {
    P.suspended = suspended;
    if (suspended) g_ProfilingThisFrame = false;
}

void Profiler_SetDebugMode(bool on) {
    if (!P.initialised) return;
    P.enabled = on;
    if (!on) g_ProfilingThisFrame = false;
}

// Returns the overhead gathered since the previous profiled frame began, or 0 when this frame is
// not profiled.
int64_t Profiler_BeginFrame() {
    if (!P.initialised || !P.enabled || P.suspended) {
        g_ProfilingThisFrame = false;
        // Forgetting the start keeps the pause out of the frame-to-frame total once profiling
        // resumes.
        P.frameStart = 0;
        return 0;
    }
    g_ProfilingThisFrame = true;
    P.inFrame = true;
    const int64_t overhead = int64_t(P.overhead);
    P.overhead = 0;
    // Sections left open by the previous frame are dropped, so they cannot become parents in this
    // one.
    P.stackDepth = 0;
    P.current = 0;
    const uint64_t t = ProfilerNow();
    if (P.frameStart != 0) P.totalFrameToFrame += t - P.frameStart;
    P.frameStart = t;
    return overhead;
}

void Profiler_EndFrame() {
    // Cleared before the early return, so a frame suspended halfway does not block
    // Profiler_WriteDebugData.
    P.inFrame = false;
    if (!g_ProfilingThisFrame) return;
    P.frames++;
    // With a start of 1000, a clock of 17000 and an overhead of 400, the frame took 15600
    // microseconds.
    const uint64_t frameTime = Clock() - P.frameStart;
    P.totalTime += frameTime;
    if (P.recordSamples) {
        // Grow until the frame fits.
        const int64_t need = int64_t(P.sampleCount) + 3 * int64_t(P.entryCount) + 3;
        // With 32700 words used and 40 entries, 32823 are needed, so a capacity of 32768 doubles
        // to 65536.
        if (P.sampleCapacity < need) {
            int32_t grown = P.sampleCapacity > 0 ? P.sampleCapacity : 32768;
            while (grown < need) grown *= 2;
            P.samples = static_cast<uint32_t*>(MemRealloc(P.samples, sizeof(uint32_t) * size_t(grown)));
            P.sampleCapacity = grown;
        }
        // Taken only after the possible reallocation, which can move the buffer.
        uint32_t* s = P.samples + P.sampleCount;
        *s++ = uint32_t(frameTime);
        *s++ = uint32_t(P.frameStepTime);
        *s++ = uint32_t(P.entryCount);
        // A tree holding just the root writes its count of 1 and no entry words, so a reader has
        // to check the count first.
        if (P.entryCount > 1) {
            for (int32_t i = 0; i < P.entryCount; ++i) {
                // The third word packs both links, the next sibling in the upper half and the
                // first child in the lower, with a missing link as 0xFFFF. Sibling 5 and no child
                // give 0x0005FFFF.
                ProfileEntry& e = P.entries[i];
                *s++ = WireKey(e.key);
                *s++ = e.frameTime;
                // The next record must hold only its own frame's time.
                e.frameTime = 0;
                *s++ = (uint32_t(e.nextSibling) << 16) + (uint32_t(e.firstChild) & 0xFFFFu);
            }
        }
        P.sampleCount = int32_t(s - P.samples);
    }
    if (P.dumpToFile && P.dumpInterval > 0) {
        const uint64_t now = ProfilerNow();
        // The first profiled frame only sets the starting point, so the first dump comes after a
        // full interval.
        if (P.lastDumpTime == 0) P.lastDumpTime = now;
        if (now - P.lastDumpTime > uint64_t(P.dumpInterval) * 1000000u) {
            Profiler_Dump();
            P.lastDumpTime = now;
        }
    }
}

void Profiler_BeginStep() {
    P.stepStart = Clock();
    P.frameStepTime = 0;
    Profiler_Begin(PROFILE_KIND_PHASE, PROFILE_PHASE_DO_A_STEP);
}

void Profiler_EndStep() {
    // Closes the section that Profiler_BeginStep opened. Profiler_End pops whatever is on top, so
    // sections opened within the step must be closed by now.
    Profiler_End();
    const uint64_t step = Clock() - P.stepStart;
    P.totalStepTime += step;
    P.frameStepTime = step;
}

// Checks only that the profiler is initialised, not g_ProfilingThisFrame. Each call needs a
// matching Profiler_End.
void Profiler_Begin(uint32_t kind, uint32_t id) {
    if (!P.initialised) return;
    const uint64_t t0 = ProfilerNow();
    const int32_t entry = FindOrAddChild(KeyOf(kind, id));
    P.current = entry;
    if (P.stackDepth >= P.stackCapacity) {
        P.stackCapacity += 10;
        P.stack = static_cast<ProfileSection*>(MemRealloc(P.stack, sizeof(ProfileSection) * size_t(P.stackCapacity)));
    }
    ProfileSection& s = P.stack[P.stackDepth++];
    s.kind = kind;
    s.id = id;
    s.entry = uint32_t(entry);
    const uint64_t t1 = ProfilerNow();
    // Charges the lookup and any growth to the overhead. With an overhead of 10, t0 at 500 and t1
    // at 503, the overhead becomes 13 and the start 490, the same as t0 less the old overhead.
    P.overhead += t1 - t0;
    s.start = t1 - P.overhead;
}

void Profiler_End() {
    // An end with no open section is ignored, as happens when Profiler_Reset emptied the stack in
    // between.
    if (!P.initialised || P.stackDepth <= 0) return;
    const uint64_t t = Clock();
    const ProfileSection& s = P.stack[--P.stackDepth];
    ProfileEntry& e = P.entries[s.entry];
    // Includes the time of nested sections, so a parent's time covers its children's.
    const uint32_t duration = uint32_t(t - s.start);
    e.calls++;
    e.time += duration;
    e.frameTime += duration;
    P.current = P.stackDepth > 0 ? int32_t(P.stack[P.stackDepth - 1].entry) : 0;
}

void Profiler_Reset() {
    if (!P.initialised) return;
    P.frames = 0;
    P.totalTime = P.totalStepTime = P.totalFrameToFrame = 0;
    P.stackDepth = 0;
    AddRoot();
}

void Profiler_WriteDebugData(IBuffer* reply) {
    // A lone 0 tells the reader there is no data. Sending within a frame would also reset the tree
    // under sections that are still open.
    if (!P.initialised || P.inFrame || P.frames == 0) {
        DebugWrite_S32(reply, 0);
        return;
    }
    DebugWrite_S32(reply, P.frames);
    DebugWrite_F32(reply, double(P.totalTime) / 1000.0);
    DebugWrite_F32(reply, double(P.totalStepTime) / 1000.0);
    DebugWrite_F32(reply, double(P.totalFrameToFrame) / 1000.0);
    DebugWrite_S32(reply, P.entryCount);
    if (P.entryCount > 1) {
        for (int32_t i = 0; i < P.entryCount; ++i) {
            const ProfileEntry& e = P.entries[i];
            DebugWrite_U32(reply, WireKey(e.key));
            DebugWrite_U32(reply, uint32_t(e.calls));
            DebugWrite_U32(reply, uint32_t(e.time));
            DebugWrite_S32(reply, e.firstChild);
            DebugWrite_S32(reply, e.nextSibling);
        }
    }
    if (P.recordSamples) {
        DebugWrite_U32(reply, 1);
        reply->WriteBytes(P.samples, 4, P.sampleCount);
        P.sampleCount = 0;
    } else {
        DebugWrite_U32(reply, 0);
    }
    // Each reply thus covers only the frames since the one before.
    Profiler_Reset();
}

void Profiler_Dump() {
    if (!P.initialised) return;
    g_DebugConsole.Output("Dumping profile data to %s\n", P.dumpPath.c_str());
    // Replaces the previous dump; the totals are not reset, so the newer file covers those frames
    // too.
    FILE* f = std::fopen(P.dumpPath.c_str(), "w");
    if (f == nullptr) {
        g_DebugConsole.Output("...FAILED to open file\n");
        return;
    }
    if (!P.codeNamesBuilt) BuildCodeNames();
    const double frames = P.frames;
    const double totalMs = double(P.totalTime) / 1000.0;
    const double averageFrame = totalMs / frames;
    const double averageStep = double(P.totalStepTime) / 1000.0 / frames;

    // The same key can sit under several parents; the table gives it one row with the sums.
    struct Merged {
        uint32_t key;
        uint64_t calls, time;
    };
    std::vector<Merged> merged;
    // Starts at 1 to leave out the root.
    for (int32_t i = 1; i < P.entryCount; ++i) {
        const ProfileEntry& e = P.entries[i];
        auto it = std::find_if(merged.begin(), merged.end(), [&](const Merged& m) { return m.key == e.key; });
        if (it == merged.end())
            merged.push_back({e.key, e.calls, e.time});
        else
            it->calls += e.calls, it->time += e.time;
    }
    // Longest total time first, with ties kept in tree-array order.
    std::stable_sort(merged.begin(), merged.end(), [](const Merged& a, const Merged& b) { return a.time > b.time; });

    const GameDataHeader& header = GameData_Header();
    const int32_t platform = Service_Ask(g_DebugServices.osType, -1);
    WriteLine(f, "%s (%s)", header.fileName ? header.fileName : "<null>", Profiler_PlatformName(platform));
    WriteLine(f, "%-30s %d", "Frame Count:", P.frames);
    WriteLine(f, "%-30s %d", "Frame total ms:", int(totalMs));
    WriteLine(f, "%-30s %.2f", "Average frame time(ms):", averageFrame);
    WriteLine(f, "%-30s %.2f", "Average step time(ms):", averageStep);
    WriteLine(f, "%s", "");
    WriteLine(f, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    // A key with 48000 microseconds over 400 calls in 100 frames prints 0.480 ms per frame, 0.120
    // ms per call and 4.000 calls per frame.
    for (const Merged& m : merged)
        WriteLine(f, "%-50s %-12.3f %-12.3f %.3f", NameOf(m.key).c_str(), double(m.time) / frames * 0.001,
                  double(m.time) / double(m.calls) * 0.001, double(m.calls) / frames);
    std::fclose(f);
}

// Has to run before Profiler_Shutdown, which clears the path and the initialised flag.
void Profiler_DumpAtExit() {
    if (P.initialised && P.dumpToFile && !P.dumpPath.empty()) Profiler_Dump();
}

bool Profiler_IsInitialised() { return P.initialised; }
bool Profiler_IsEnabled() { return P.enabled; }
int32_t Profiler_EntryCount() { return P.entryCount; }
// The pointer holds only until the tree next grows, is reset or is shut down.
const ProfileEntry* Profiler_Entry(int32_t index) {
    return index >= 0 && index < P.entryCount ? &P.entries[index] : nullptr;
}
int32_t Profiler_Frames() { return P.frames; }
int32_t Profiler_SampleCount() { return P.sampleCount; }
const char* Profiler_DumpPath() { return P.dumpPath.c_str(); }

namespace {
const ServiceInstaller s_profilerServices([] {
    g_ProfilerServices.begin = Profiler_Begin;
    g_ProfilerServices.end = Profiler_End;
    g_ProfilerServices.beginFrame = Profiler_BeginFrame;
    g_ProfilerServices.endFrame = Profiler_EndFrame;
    g_ProfilerServices.beginStep = Profiler_BeginStep;
    g_ProfilerServices.endStep = Profiler_EndStep;
});
}  // namespace
