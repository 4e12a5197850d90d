#pragma once
// The remote debugger link as the runtime and the interpreter see it: its
// connection and stepping state, its service and pause calls, the watch
// expressions it evaluates and the pieces of the state packet it owns.
//
// Stand-in until the developer tools' debugger link lands: nothing ever
// connects, the pause loop never pauses, every condition counts as met
// and the link's pieces of a state packet are written empty. The link
// replaces this file with its own.

#include <cstdint>

class IBuffer;

// Stepping modes the debugger's commands set.
enum : int32_t { DEBUG_STEP_NONE = -1, DEBUG_STEP_INTO = 0, DEBUG_STEP_OVER = 1, DEBUG_STEP_OUT = 2 };

struct DebuggerState {
    bool connected = false;
    int64_t lastServiceMicros = 0;   // when the link was last serviced
    int32_t stepMode = DEBUG_STEP_NONE;
    bool breakRequested = false;
    const char* stepSource = nullptr;   // source text and line where the step began
    int32_t stepLine = -1;
    int32_t stepDepth = 0;              // call depth where the step began
};
extern DebuggerState g_Debugger;

// Services the link once (socket poll, commands, ping).
void Debug_UpdateFrame();
// Holds the game in the pause loop until the debugger resumes it.
void Debug_WaitWhilePaused();
// Appends console output for the connected debugger.
void Debug_AppendOutput(const char* text);
// While the debugger is connected, appends a text of a kind to the frame's
// list of debug events sent to it.
void Debug_AddFrameEvent(int32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

struct DebugExpressionResult {
    double value = 0;
};
// Runs a watch expression (code bytes, fix-ups and strings read from the
// buffer) on the current instance and gives its value.
DebugExpressionResult Debug_RunVMExpression(IBuffer* expression);

// Text of a string of the running watch expression's own table, or null.
const char* Debug_WatchString(int32_t index);

// The link's pieces of a state packet, in the order the packet holds them.
void Debug_WriteOutput(IBuffer* buffer);       // console output collected since the last packet
void Debug_WriteCallStack(IBuffer* buffer, bool wanted);    // the call stack of the current break
void Debug_WriteLastMessage(IBuffer* buffer);  // the pending one-off message
