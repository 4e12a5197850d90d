#pragma once
// The remote debugger link as the interpreter sees it: its connection and
// stepping state, and what the interpreter asks of the link, which fills
// g_DebuggerServices when the program starts. An unset entry answers as no
// link would: nothing is serviced, nothing pauses, every condition counts as
// met and a watch expression has no strings of its own.

#include <cstdint>

#include "Platform/ServiceTable.h"

class IBuffer;

// Stepping modes the debugger's commands set.
enum : int32_t { DEBUG_STEP_NONE = -1, DEBUG_STEP_INTO = 0, DEBUG_STEP_OVER = 1, DEBUG_STEP_OUT = 2 };

struct DebuggerState {
    bool connected = false;
    // The debugger holds the game: the frame loop keeps turning (timing,
    // audio, the link) without steps, drawing or room changes.
    bool paused = false;
    // The frame loop waits to keep the room speed; the debugger can switch
    // it off.
    bool frameTimingWait = true;
    int64_t lastServiceMicros = 0;   // when the link was last serviced
    int32_t stepMode = DEBUG_STEP_NONE;
    bool breakRequested = false;
    const void* stepCode = nullptr;     // code object and line where the step began
    int32_t stepLine = -1;
    int32_t stepDepth = 0;              // call depth where the step began
};
extern DebuggerState g_Debugger;

struct DebugExpressionResult {
    double value = 0;
};

struct DebuggerServices {
    // Services the link once (socket poll, commands, ping).
    void (*updateFrame)() = nullptr;
    // Holds the game in the pause loop until the debugger resumes it.
    void (*waitWhilePaused)() = nullptr;
    // Runs a watch expression (code bytes, fix-ups and strings read from the
    // buffer) on the current instance and gives its value.
    DebugExpressionResult (*runExpression)(IBuffer* expression) = nullptr;
    // Text of a string of the running watch expression's own table, or null.
    const char* (*watchString)(int32_t index) = nullptr;
    // Tells the debugger what the game did this frame (1 script, 2 game flow,
    // 4 graphics), for the areas below the link.
    void (*frameEvent)(int32_t kind, const char* text) = nullptr;
};
extern DebuggerServices g_DebuggerServices;

inline void Debugger_FrameEvent(int32_t kind, const char* text) { Service_Do(g_DebuggerServices.frameEvent, kind, text); }

// Text of a string of the running watch expression's own table; null
// without a link.
inline const char* Debugger_WatchString(int32_t index) {
    return Service_Ask(g_DebuggerServices.watchString, static_cast<const char*>(nullptr), index);
}
