#pragma once
// Where the renderer's messages go: the debug console (silent unless debug
// output is on), non-fatal run-time errors, and message boxes. A sink set by
// a test receives them; without one they go to the debug console, the run-time
// error report and the information message box.

enum GraphicsLogKind { GFXLOG_DEBUG = 0, GFXLOG_ERROR = 1, GFXLOG_MESSAGEBOX = 2, GFXLOG_FATAL = 3 };

using GraphicsLogSink = void (*)(GraphicsLogKind kind, const char* text);

void Graphics_SetLogSink(GraphicsLogSink sink);
void Graphics_DebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Graphics_ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Graphics_MessageBox(const char* text);
// A fatal run-time error of running code: reported through the error report,
// which ends the game unless errors are suppressed (then it returns).
void Graphics_RuntimeError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A fatal run-time error: reported, then the process ends with exit code -1.
[[noreturn]] void Graphics_FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
