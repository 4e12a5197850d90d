/*
 * Formats printf-style messages from the renderer and routes them by kind, either to an installed
 * sink or to the console, error report or message box. The variadic entry points hand their
 * arguments to Emit, which does the formatting, and one process-wide sink pointer decides the
 * route.
 */
#include "Graphics_API/Graphics_Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "Code/Console.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Core/ErrorSink.h"

static GraphicsLogSink g_sink = nullptr;

void Graphics_SetLogSink(GraphicsLogSink sink) { g_sink = sink; }

static void Emit(GraphicsLogKind kind, const char* format, va_list args) {
    char text[2048];
    // Longer messages are cut to 2047 characters plus the terminator.
    std::vsnprintf(text, sizeof(text), format, args);
    if (g_sink) {
        g_sink(kind, text);
        return;
    }
    switch (kind) {
    case GFXLOG_DEBUG: g_DebugConsole.Output("%s", text); break;
    case GFXLOG_ERROR: Error_ReportRuntime(text, false); break;
    case GFXLOG_MESSAGEBOX: Win32_ShowInfoMessage(text); break;
    case GFXLOG_FATAL: Error_Runtime("%s", text); break;
    }
}

void Graphics_DebugOutput(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(GFXLOG_DEBUG, format, args);
    va_end(args);
}

void Graphics_ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(GFXLOG_ERROR, format, args);
    va_end(args);
}

void Graphics_RuntimeError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(GFXLOG_FATAL, format, args);
    va_end(args);
}

void Graphics_MessageBox(const char* text) {
    if (g_sink) g_sink(GFXLOG_MESSAGEBOX, text);
    else Win32_ShowInfoMessage(text);
}

void Graphics_FatalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(GFXLOG_FATAL, format, args);
    va_end(args);
    // Reached even when a sink took the message or Error_Runtime returned, which keeps the
    // noreturn promise.
    std::exit(-1);
}
