/*
 * Builds up a text by repeated formatting, growing one heap block as needed. Appending makes a
 * first guess at the room, formats, and on a cut result reserves the exact length and formats
 * again.
 */
#include "Code/FormatBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Code/TextBuilder.h"

char* FormatBuffer::Reserve(int32_t n) {
    // The 1 is for the ending zero. An empty buffer gives 0 - 0 - 1 = -1, so even Reserve(0)
    // allocates.
    if (capacity - length - 1 < n) {
        const int32_t grown = TextBuilder_GrownCapacity(capacity, length, n);
        char* block = static_cast<char*>(std::realloc(text, grown));
        if (block == nullptr) std::abort();
        // A fresh block holds arbitrary bytes; this makes it a valid empty text.
        if (text == nullptr) block[0] = '\0';
        text = block;
        capacity = grown;
    }
    return text + length;
}

void FormatBuffer::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void FormatBuffer::AppendFormatV(const char* format, va_list args) {
    if (format == nullptr) return;
    const int32_t formatLength = static_cast<int32_t>(std::strlen(format));
    Reserve(formatLength > 16 ? formatLength : 16);
    for (;;) {
        // Formatting uses up an argument list, so each try needs its own copy.
        va_list copy;
        va_copy(copy, args);
        const int32_t room = capacity - length;
        const int written = std::vsnprintf(text + length, room, format, copy);
        va_end(copy);
        if (written < 0) {
            // A format the C library cannot render adds nothing, rather
            // than growing without end.
            text[length] = '\0';
            return;
        }
        // The count leaves out the zero: 16 characters in a room of 16 were cut and need another
        // round.
        if (written < room) {
            length += written;
            return;
        }
        Reserve(written);
    }
}

void FormatBuffer::Free() {
    std::free(text);
    text = nullptr;
    capacity = 0;
    length = 0;
}
