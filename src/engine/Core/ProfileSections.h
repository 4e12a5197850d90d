#pragma once
// Profiler sections as the instrumented places see them. Every place tests
// the process-wide switch before it calls in, so an idle profiler costs one
// test per place; the profiler (Debug/Profiler.cpp) fills the table when
// the program starts and is the only one to set the switch.

#include <cstdint>

// Kinds of section: a built-in (its table index), a code object (its code
// index) and an engine phase (PROFILE_PHASE_*).
enum : uint32_t { PROFILE_KIND_BUILTIN = 0, PROFILE_KIND_CODE = 1, PROFILE_KIND_PHASE = 6 };

// Engine phases, in the order of their names.
enum : uint32_t {
    PROFILE_PHASE_HANDLE_COLLISION = 0,
    PROFILE_PHASE_HANDLE_STEP = 4,
    PROFILE_PHASE_INSTANCE_MOVEMENT = 5,
    PROFILE_PHASE_PHYSICS_WORLD_UPDATE = 6,
    PROFILE_PHASE_HANDLE_ALARM = 8,
    PROFILE_PHASE_HANDLE_MOUSE = 9,
    PROFILE_PHASE_HANDLE_OTHER = 10,
    PROFILE_PHASE_PARTICLES = 11,
    PROFILE_PHASE_DRAW_ROOM = 12,
    PROFILE_PHASE_SOUND_TICK = 17,
    PROFILE_PHASE_ROOM_SPEED_SYNC = 20,
    PROFILE_PHASE_DO_A_STEP = 21,
    PROFILE_PHASE_COUNT = 27,
};

extern bool g_ProfilingThisFrame;

struct ProfilerServices {
    void (*begin)(uint32_t kind, uint32_t id) = nullptr;
    void (*end)() = nullptr;
    // Frame bracketing; beginFrame answers the time the profiler spent on
    // itself since the last frame began, which the frame wait leaves out.
    int64_t (*beginFrame)() = nullptr;
    void (*endFrame)() = nullptr;
    void (*beginStep)() = nullptr;
    void (*endStep)() = nullptr;
};
extern ProfilerServices g_ProfilerServices;

inline void Profile_Begin(uint32_t kind, uint32_t id) {
    if (g_ProfilingThisFrame) g_ProfilerServices.begin(kind, id);
}
inline void Profile_End() {
    if (g_ProfilingThisFrame) g_ProfilerServices.end();
}

// Opens a section for the scope's length when profiling.
struct ProfileScope {
    bool open;
    ProfileScope(uint32_t kind, uint32_t id) : open(g_ProfilingThisFrame) {
        if (open) g_ProfilerServices.begin(kind, id);
    }
    ~ProfileScope() {
        if (open && g_ProfilingThisFrame) g_ProfilerServices.end();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};
