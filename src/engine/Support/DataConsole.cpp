/*
 * Formats console lines into a 4096-byte buffer, which cuts longer text, flushes them to standard
 * output and appends the same text to the capture string while one is set.
 */
#include "Support/DataConsole.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex captureLock;
std::string* captureSink = nullptr;

void Print(const char* format, va_list args) {
    char text[4096];
    vsnprintf(text, sizeof text, format, args);
    fputs(text, stdout);
    fflush(stdout);
    // Held during the append, so once a call to DataConsole_SetCapture returns, no thread is still
    // writing to the previous sink.
    std::lock_guard<std::mutex> guard(captureLock);
    if (captureSink) captureSink->append(text);
}

} // namespace

void DataConsole_Output(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Print(format, args);
    va_end(args);
}

void DataConsole_Debug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Print(format, args);
    va_end(args);
}

void DataConsole_SetCapture(std::string* sink) {
    std::lock_guard<std::mutex> guard(captureLock);
    captureSink = sink;
}
