#pragma once

#include <cstdint>

// Walks a UTF-8 text code point by code point. A bad byte (a stray
// continuation byte, a lead byte without its continuation bytes, a byte
// that leads nothing, a sequence past U+10FFFF) reads as U+FFFD; the walk
// never passes the text's end or its terminating zero.
struct UTF8Cursor {
    const uint8_t* start;
    const uint8_t* pos;
    int32_t length;  // bytes

    explicit UTF8Cursor(const char* text);
    UTF8Cursor(const char* text, int32_t lengthInBytes);
    // The next code point; 0 at the end of the text.
    uint32_t Next();
    bool AtEnd() const { return pos >= start + length || *pos == 0; }
};
