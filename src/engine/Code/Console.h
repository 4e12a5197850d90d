#pragma once
// printf-style consoles for diagnostics and error messages: the output
// console (show_debug_message, error logging), the debug console (engine
// diagnostics), the silent console (start-up progress) and the collecting
// console that error reports are assembled in.

#include <cstdint>

#define KESTRUNE_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

struct tagIConsole {
    constexpr tagIConsole() = default;
    virtual ~tagIConsole() = default;
    // Every console answers true; kept for the interface's shape.
    virtual bool Probe(int, int) { return true; }
    virtual void Output(const char* format, ...) KESTRUNE_PRINTF(2, 3) = 0;
};

// Writes to the standard output and, when the command line named one, to
// the console's file; forwards to a connected debugger.
struct TConsole : tagIConsole {
    constexpr explicit TConsole(bool debug) : m_reserved(0), m_isDebug(debug ? 1 : 0) {}
    void Output(const char* format, ...) override KESTRUNE_PRINTF(2, 3);

    int32_t m_reserved;
    uint8_t m_isDebug;  // 1: the debug console, appends to "-debugoutput"
};

// Collects everything written to it into one growing text.
struct TErrStreamConsole : tagIConsole {
    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;
    void Output(const char* format, ...) override KESTRUNE_PRINTF(2, 3);

    int32_t capacity;
    char* text;
};

struct DummyConsole : tagIConsole {
    constexpr DummyConsole() = default;
    void Output(const char*, ...) override {}
};

extern TConsole g_OutputConsole;
extern TConsole g_DebugConsole;
extern DummyConsole g_SilentConsole;

// Set by the remote debugger link while it is connected: console output is
// also sent to it. Null otherwise.
extern void (*g_ConsoleDebuggerSink)(const char* text);
