#pragma once
// The error report of running code and the error dialog. The report names
// where the error happened (event and object, or time-line moment; action
// number; source line) and the call stack from the script trace chain.

#include <cstdint>

// Where the running code stands; filled by the code runner's hook.
struct ErrorLocation {
    int32_t eventType = 0;            // 100000 while a time line runs
    const char* eventName = nullptr;  // display name of the running event
    const char* ownerName = nullptr;  // the object's or the time line's name
    int32_t timeLineStep = 0;
    int32_t actionIndex = 0;          // zero-based
    const char* codeName = nullptr;   // the running code object's name
    bool hasLineInfo = false;
    const char* sourceName = nullptr;
    int32_t sourceLine = 0;
    const char* sourceLineText = nullptr;
};

constexpr int32_t kErrorEventTimeLine = 100000;

// Services of the shell, the input and the frame loop that errors use.
// Each owner fills its entry at start-up; an unset entry is skipped.
struct ErrorServices {
    // Fills the location of the running code; false when none runs.
    bool (*describeRunningCode)(ErrorLocation* out) = nullptr;
    // Shows the error dialog; true when the user chose to abort. Null: the
    // plain message box, which cannot turn an error into an abort.
    bool (*showDialog)(const char* text, bool allowIgnore) = nullptr;
    void (*clearInput)() = nullptr;               // keyboard and mouse state
    void (*postQuit)() = nullptr;                 // asks the window to quit
};
extern ErrorServices g_ErrorServices;

// An abort is under way: every later error is dropped.
extern bool g_ErrorAborting;
// Game option: every error aborts.
extern bool g_ErrorAbortAlways;
// Error dialogs are shown ("-noerrors" switches them off).
extern bool g_ErrorDialogsEnabled;

// Set while the interpreter reports an error: fills in the running
// bytecode's name, line and source line after the code runner's hook.
typedef void (*ErrorLocationHook)(ErrorLocation* where);
extern ErrorLocationHook g_ErrorBytecodeLocation;

// Builds the report of an error of running code and shows it unless an
// abort is under way. Returns to its caller, which goes on.
void Error_ReportRuntime(const char* text, bool fatal);

// Shows, logs and keeps an error; with abort (or when the user chooses it)
// stops the game: pending room change -400 and a quit request.
void Error_Show(const char* text, bool abort);

// The last error shown, read by error_last; empty before any error.
const char* Error_LastText();
