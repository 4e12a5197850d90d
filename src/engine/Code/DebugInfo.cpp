/*
 * Maps bytecode offsets back to source lines for error reports and debuggers. A caller first gets
 * an entry from DebugInfo_FindLineEntry, then passes it with the source text to the other two
 * functions, which accept the null it returns when nothing covers the offset. Both treat the
 * entry's position as a byte index and clamp one that lies past the end of the text.
 */
#include "Code/DebugInfo.h"

#include <cstdlib>
#include <cstring>

#include "Platform/MemoryManager.h"

namespace {
constexpr char kDirective[] = "#line ";
constexpr size_t kDirectiveLength = sizeof kDirective - 1;
constexpr int32_t kLineBytes = 255;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The number of a directive that starts at `at`; its name into `name`.
int32_t ReadDirective(const char* at, char** name) {
    const char* token = at + kDirectiveLength;
    const char* end = token;
    while (*end && !IsSpace(*end)) ++end;
    // The name is copied only on request; without `name` nothing is allocated and just the number
    // is read.
    if (name) {
        size_t length = size_t(end - token);
        *name = static_cast<char*>(MemAllocNoZero(length + 1));
        std::memcpy(*name, token, length);
        (*name)[length] = 0;
    }
    return std::atoi(end);
}
}  // namespace

const VMLineEntry* DebugInfo_FindLineEntry(const VMLineEntry* entries, int32_t words, int32_t codeOffset) {
    if (entries == nullptr) return nullptr;
    const VMLineEntry* found = nullptr;
    // The scan stops at the first entry above the offset, so it relies on ascending order; among
    // equal offsets the last one wins. With entries at 0, 8 and 20 (6 words), offset 12 gives the
    // entry at 8. Comparing in 64 bits keeps a negative offset below every entry instead of
    // turning it into a huge unsigned number.
    for (int32_t i = 0; i < words / 2 && int64_t(codeOffset) >= int64_t(entries[i].codeOffset); ++i) found = &entries[i];
    return found;
}

// Walks back from the position, counting newlines until a directive or the start of the text.
// `*name` is written only when a directive is found, so the caller must set it beforehand to tell
// the cases apart.
int32_t DebugInfo_GetLineNumber(const VMLineEntry* entry, const char* source, char** name) {
    if (entry == nullptr || source == nullptr) return -1;
    int64_t length = int64_t(std::strlen(source));
    int64_t p = entry->sourcePosition;
    if (length < p) p = length - 1;
    if (p < 0) return -1;
    int32_t newlines = 0;
    for (;;) {
        if (p == 0) return newlines + 1;
        if (source[p] == '\n') {
            // The newline that ends the directive's own line is already counted, hence the -1: two
            // lines below "#line foo 10" the count is 2, giving 10 + 2 - 1 = 11.
            if (std::strncmp(source + p + 1, kDirective, kDirectiveLength) == 0)
                return ReadDirective(source + p + 1, name) + newlines - 1;
            ++newlines;
        }
        do --p;
        while (p > 0 && IsContinuation(source[p]));
    }
}

const char* DebugInfo_GetSourceLine(const VMLineEntry* entry, const char* source) {
    static char line[kLineBytes + 1];
    if (entry == nullptr || source == nullptr) return "<unknown source line>";
    size_t length = std::strlen(source);
    size_t n = entry->sourcePosition < length ? entry->sourcePosition : (length > 0 ? length - 1 : 0);
    size_t start = 0;
    for (size_t i = 0; i < n; ++i)
        if (source[i] == '\n') start = i + 1;
    // Whole characters only: a character that would pass 255 bytes ends the line.
    int32_t written = 0;
    for (const char* s = source + start; *s && *s != '\n';) {
        int32_t size = 1;
        while (IsContinuation(s[size])) ++size;
        // With 254 bytes written, a two-byte character would make 256, so the line ends at 254 and
        // the zero still fits.
        if (written + size > kLineBytes) break;
        std::memcpy(line + written, s, size_t(size));
        written += size;
        s += size;
    }
    line[written] = 0;
    return line;
}
