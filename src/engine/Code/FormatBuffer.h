#pragma once
// A growable zero-terminated text on the process heap (not the memory
// manager), for reports assembled outside the engine's allocator.

#include <cstdarg>
#include <cstdint>

struct FormatBuffer {
    char* text = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;

    // Makes room for n more bytes and their zero; returns text + length.
    char* Reserve(int32_t n);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void Free();
};
