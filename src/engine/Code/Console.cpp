#include "Code/Console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Core/RunFlags.h"
#include "Platform/MemoryManager.h"
#include "Platform/MemoryServices.h"
#include "Platform/ServiceTable.h"

constinit TConsole g_OutputConsole(false);
constinit TConsole g_DebugConsole(true);
constinit DummyConsole g_SilentConsole;
void (*g_ConsoleDebuggerSink)(const char* text) = nullptr;

namespace {
// The memory manager's lines go to the debug console.
const ServiceInstaller s_memoryServices([] {
    g_MemoryServices.consoleOutput = [](const char* text) { g_DebugConsole.Output("%s", text); };
});
}  // namespace

namespace {

constexpr int kConsoleTextSize = 4096;
constexpr int kErrStreamInitialCapacity = 102400;
constexpr int kErrStreamScratchSize = 16384;

void AppendToFile(const char* fileName, const char* text) {
    FILE* file = std::fopen(fileName, "a+");
    if (file == nullptr) return;
    std::fputs(text, file);
    std::fclose(file);
}

// Newer games print with their own line ends: CR LF and LF CR pairs become
// one LF and the closing line end is replaced by exactly one.
void PrintWithOneLineEnd(const char* text) {
    char out[kConsoleTextSize + 1];
    int n = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if ((p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r')) {
            out[n++] = '\n';
            ++p;
        } else {
            out[n++] = *p;
        }
    }
    // Only a closing line end is dropped; a last letter is text and kept.
    if (n > 0 && (out[n - 1] == '\n' || out[n - 1] == '\r')) --n;
    out[n++] = '\n';
    out[n] = '\0';
    std::fputs(out, stdout);
}

}  // namespace

void TConsole::Output(const char* format, ...) {
    if (format == nullptr) return;
    // The debug console stays off the terminal unless "-debugoutput" asked
    // for it; its file and the debugger still get every text.
    const bool print = !g_HeadlessMode && !(m_isDebug && g_DebugOutputFileName == nullptr);
    va_list args;
    va_start(args, format);
    if (print && !LayerMode) {
        va_list copy;
        va_copy(copy, args);
        std::vfprintf(stdout, format, copy);
        va_end(copy);
    }
    char text[kConsoleTextSize];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    if (g_ConsoleDebuggerSink != nullptr) g_ConsoleDebuggerSink(text);
    const char* fileName = m_isDebug ? g_DebugOutputFileName : g_OutputFileName;
    if (fileName != nullptr) AppendToFile(fileName, text);
    if (print && LayerMode) PrintWithOneLineEnd(text);
    std::fflush(stdout);
}

TErrStreamConsole::TErrStreamConsole()
    : capacity(kErrStreamInitialCapacity),
      text(static_cast<char*>(MemAllocNoZero(kErrStreamInitialCapacity))) {
    text[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { MemFree(text); }

void TErrStreamConsole::Output(const char* format, ...) {
    if (format == nullptr) return;
    char scratch[kErrStreamScratchSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(scratch, sizeof scratch, format, args);
    va_end(args);

    const int length = static_cast<int>(std::strlen(text));
    const int added = static_cast<int>(std::strlen(scratch));
    if (length + added + 2 >= capacity) {
        capacity += added + 1024;
        text = static_cast<char*>(MemRealloc(text, capacity));
    }
    std::memcpy(text + length, scratch, added + 1);
}
