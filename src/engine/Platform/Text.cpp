/*
 * Converts, trims, copies and joins zero-terminated texts. Results that are new strings come from
 * the memory manager and are the caller's to release, while the newline conversion rewrites its
 * text in place. Multi-byte characters are kept whole by treating bytes of 0x80 and up as opaque,
 * except where code points are encoded or counted.
 */
#include "Platform/Text.h"

#include <cstring>

#include "Platform/MemoryManager.h"

namespace {

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Writes one to four bytes and returns the position after them, so calls can be chained; the
// caller provides the room and the terminating zero. 0x20AC becomes E2 82 AC. Surrogates are not
// filtered here, so the caller must replace them first.
char* Text_PutUTF8(char* out, uint32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

namespace {

// Blank: spaces and control bytes only. UTF-8 bytes (0x80 and up) are
// letters, not blanks.
bool IsBlank(unsigned char c) { return c <= 0x20; }

}  // namespace

char* Text_NarrowUTF16(const char16_t* text) {
    if (text == nullptr) return nullptr;
    size_t units = 0;
    while (text[units] != 0) ++units;
    // A code unit never needs more than three bytes (a pair gives four for
    // two units).
    char* result = static_cast<char*>(MemAlloc(units * 3 + 1));
    char* out = result;
    for (size_t i = 0; i < units; ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of i skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character stands in; its three bytes still fit the allocation.
            cp = 0xFFFD;
        }
        out = Text_PutUTF8(out, cp);
    }
    *out = '\0';
    return result;
}

// Returns the number of code points in the resulting text; in layer mode it only counts and leaves
// the text unchanged. The output never grows, so out cannot overtake p.
int32_t Text_ConvertHashNewlines(char* text, bool layerMode) {
    if (text == nullptr) return 0;
    int32_t codePoints = 0;
    if (layerMode) {
        for (const char* p = text; *p != '\0'; ++p) {
            if (!IsContinuationByte(static_cast<unsigned char>(*p))) ++codePoints;
        }
        return codePoints;
    }
    // "#" and "\" are single bytes that never occur inside a multi-byte
    // sequence, so the rewrite can go byte by byte.
    char* out = text;
    for (const char* p = text; *p != '\0'; ++p) {
        const char c = *p;
        if (c == '#') {
            // The backslash is already written and counted, so it is overwritten without counting
            // again: a\#b becomes a#b with 3 code points, while a#b gets a carriage return in the
            // middle.
            if (out > text && out[-1] == '\\') {
                out[-1] = '#';
                continue;
            }
            *out++ = '\r';
        } else {
            *out++ = c;
        }
        if (!IsContinuationByte(static_cast<unsigned char>(c))) ++codePoints;
    }
    *out = '\0';
    return codePoints;
}

// The variable at address must hold null or a block that MemFree accepts, as the old value is
// released. Null or wholly blank text still stores a one-byte block with just the terminator, not
// null.
void Text_TrimCopy(char** address, const char* text) {
    const char* begin = text != nullptr ? text : "";
    const char* end = begin + std::strlen(begin);
    while (begin < end && IsBlank(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && IsBlank(static_cast<unsigned char>(end[-1]))) --end;
    const size_t length = static_cast<size_t>(end - begin);
    char* copy = static_cast<char*>(MemAllocNoZero(length + 1));
    std::memcpy(copy, begin, length);
    copy[length] = '\0';
    // Copy before freeing: the text may be the old one itself.
    if (*address != nullptr) MemFree(*address);
    *address = copy;
}

char* String_Duplicate(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(MemAllocNoZero(n + 1));
    std::memcpy(copy, text, n + 1);
    return copy;
}

// A null side counts as absent, so the result is a fresh copy of the other, or null when both are.
// The last copy takes lb + 1 bytes to bring b's terminator along.
char* String_Concat(const char* a, const char* b) {
    if (!a) return String_Duplicate(b);
    if (!b) return String_Duplicate(a);
    size_t la = std::strlen(a), lb = std::strlen(b);
    char* joined = static_cast<char*>(MemAllocNoZero(la + lb + 1));
    std::memcpy(joined, a, la);
    std::memcpy(joined + la, b, lb + 1);
    return joined;
}

// Tests i before reading, so at most n bytes are touched and the text needs no terminator within
// them; n of 0 or less gives 0.
int32_t Text_LengthWithin(const char* text, int32_t n) {
    int32_t i = 0;
    while (i < n && text[i]) ++i;
    return i;
}
