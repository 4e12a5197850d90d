#pragma once
// A growable zero-terminated text on the memory manager. Value-to-text
// conversion, the string built-ins and error messages build texts with it.
// An empty builder holds no block.

#include <cstdint>

struct TextBuilder {
    char* text = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;

    // Makes room for n more bytes and their terminating zero; returns the
    // write position (text + length). The length is left to the caller.
    char* Reserve(int32_t n);
    // Appends a zero-terminated text; nothing for null.
    void AppendText(const char* s);
    // Appends the decimal text of a 32-bit integer.
    void AppendInt(int32_t value);
    void Free();

private:
    void SetCapacity(int32_t newCapacity);
};

// The capacity that makes room for n more bytes (and the zero) after
// length: 3/2 of the old capacity, at least 3/2 of the need.
int32_t TextBuilder_GrownCapacity(int32_t capacity, int32_t length, int32_t n);
