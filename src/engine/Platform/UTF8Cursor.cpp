#include "Platform/UTF8Cursor.h"

#include <cstring>

UTF8Cursor::UTF8Cursor(const char* text)
    : start(reinterpret_cast<const uint8_t*>(text ? text : "")),
      pos(start),
      length(static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(start)))) {}

UTF8Cursor::UTF8Cursor(const char* text, int32_t lengthInBytes)
    : start(reinterpret_cast<const uint8_t*>(text ? text : "")), pos(start), length(text ? lengthInBytes : 0) {}

uint32_t UTF8Cursor::Next() {
    if (AtEnd()) return 0;
    const uint8_t lead = *pos;
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int more;
    uint32_t c;
    if ((lead & 0xE0) == 0xC0) more = 1, c = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) more = 2, c = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) more = 3, c = lead & 0x07;
    else {
        ++pos;  // a continuation byte without its lead, or a byte that leads nothing
        return 0xFFFD;
    }
    const uint8_t* end = start + length;
    for (int i = 1; i <= more; ++i)
        if (pos + i >= end || (pos[i] & 0xC0) != 0x80) {
            ++pos;  // cut short: the lead byte alone is bad
            return 0xFFFD;
        }
    for (int i = 1; i <= more; ++i) c = (c << 6) | (pos[i] & 0x3F);
    if (c > 0x10FFFF) {
        ++pos;  // past the last code point: the lead byte is bad
        return 0xFFFD;
    }
    pos += more + 1;
    return c;
}
