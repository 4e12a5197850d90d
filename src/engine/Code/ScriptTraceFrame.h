#pragma once
// The chain of running script frames. Every compiled function keeps one
// frame on its own stack while it runs, so that a run-time error can name
// the script and line of each caller. Frames are never allocated.

#include <cstdint>

struct ScriptTraceFrame {
    ScriptTraceFrame* previous;  // the caller's frame, null at the bottom
    const char* name;            // full function name, e.g. "ksl_Script_foo"
    int32_t line;                // running statement's line from 0; -1: none
};

// Innermost running frame; null while no script runs. Compiled code and
// the interpreter change it; the error report walks it.
extern ScriptTraceFrame* g_ScriptTraceHead;

// Links a frame for the lifetime of a compiled function, so that every way
// out (return or unwinding) restores the caller's frame as the head.
class ScriptTraceScope {
public:
    explicit ScriptTraceScope(const char* name) : m_frame{g_ScriptTraceHead, name, 0} {
        g_ScriptTraceHead = &m_frame;
    }
    ~ScriptTraceScope() { g_ScriptTraceHead = m_frame.previous; }
    ScriptTraceScope(const ScriptTraceScope&) = delete;
    ScriptTraceScope& operator=(const ScriptTraceScope&) = delete;

    // Stored before each statement.
    void SetLine(int32_t line) { m_frame.line = line; }
    ScriptTraceFrame& Frame() { return m_frame; }

private:
    ScriptTraceFrame m_frame;
};
