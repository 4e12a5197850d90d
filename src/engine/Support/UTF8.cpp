/*
 * Walks zero-terminated UTF-8 text character by character and builds the searching, comparing and
 * cutting of strings on that walk. CharBytes decides how far one step goes; counting, offsets and
 * UTF8_NextChar all use it, so lengths and indices agree with each other. Character positions
 * become byte offsets through UTF8_Offset before a string is cut. A null text behaves like an
 * empty one.
 */
#include "Support/UTF8.h"

#include <cstring>

namespace {

const char* Safe(const char* text) { return text ? text : ""; }

// Bytes of the character at p, cut at the terminator. A four-byte lead
// (0xF0 to 0xF7: a character beyond 16 bits, as typed text stores a
// surrogate pair) takes its whole sequence, so that no routine cuts it.
int CharBytes(const char* p) {
    uint8_t lead = uint8_t(p[0]);
    int n = lead < 0x80 ? 1 : (lead >= 0xF0 && lead <= 0xF7) ? 4 : ((lead & 0x20) ? 3 : 2);
    for (int i = 1; i < n; ++i)
        if (p[i] == 0) return i;
    return n;
}

} // namespace

// Combines the payload bits of the sequence: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. Bytes
// missing because the text ends early count as 0.
uint16_t UTF8_DecodeChar(const char* p) {
    p = Safe(p);
    uint8_t lead = uint8_t(p[0]);
    if (lead < 0x80) return lead;
    int n = CharBytes(p);
    uint8_t second = n > 1 ? uint8_t(p[1]) : 0;
    if (!(lead & 0x20)) return uint16_t(((lead & 0x1F) << 6) | (second & 0x3F));
    uint8_t third = n > 2 ? uint8_t(p[2]) : 0;
    return uint16_t(((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (third & 0x3F));
}

uint16_t UTF8_NextChar(const char*& p) {
    uint16_t c = UTF8_DecodeChar(p);
    // The terminator is never passed: at the end each further call returns 0 again, which the
    // comparison loops rely on when one text is shorter.
    if (p && *p) p += CharBytes(p);
    return c;
}

int UTF8_CharSize(uint32_t c) { return c < 0x80 ? 1 : (c < 0x800 ? 2 : 3); }

// Writes as many bytes as UTF8_CharSize reports, at most three, and no terminator; the caller
// provides the room.
void UTF8_PutChar(char*& p, uint32_t c) {
    if (c < 0x80) {
        *p++ = char(c);
    } else if (c < 0x800) {
        *p++ = char(0xC0 | ((c >> 6) & 0x1F));
        *p++ = char(0x80 | (c & 0x3F));
    } else {
        *p++ = char(0xE0 | ((c >> 12) & 0x0F));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
}

void UTF8_Append(std::string& out, uint32_t c) {
    char bytes[3];
    char* p = bytes;
    UTF8_PutChar(p, c);
    out.append(bytes, size_t(p - bytes));
}

int32_t UTF8_Length(const char* text) {
    int32_t n = 0;
    for (const char* p = Safe(text); *p; p += CharBytes(p)) n++;
    return n;
}

// Only the letters A to Z are folded. A mismatch is found on the folded codes, but the difference
// returned is that of the original ones.
int32_t UTF8_CompareNoCase(const char* a, const char* b) {
    const char* pa = Safe(a);
    const char* pb = Safe(b);
    for (;;) {
        int32_t ca = UTF8_NextChar(pa), cb = UTF8_NextChar(pb);
        int32_t fa = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        int32_t fb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (fa != fb) return ca - cb;
        if (ca == 0) return 0;
    }
}

// Here n counts characters, not bytes. Texts that both end earlier are equal, and so is anything
// for an n of 0 or less.
int32_t UTF8_CompareN(const char* a, const char* b, int32_t n) {
    const char* pa = Safe(a);
    const char* pb = Safe(b);
    for (int32_t i = 0; i < n; ++i) {
        int32_t ca = UTF8_NextChar(pa), cb = UTF8_NextChar(pb);
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

// An empty sub matches at the first character of a text that is not empty.
const char* UTF8_Find(const char* text, const char* sub) {
    int32_t n = UTF8_Length(sub);
    for (const char* p = Safe(text); *p; p += CharBytes(p))
        if (UTF8_CompareN(p, sub, n) == 0) return p;
    return nullptr;
}

// The index is zero-based and in characters, unlike the pointer UTF8_Find returns.
int32_t UTF8_FindIndex(const char* sub, const char* text) {
    if (!sub || !*sub || !text || !*text) return -1;
    int32_t n = UTF8_Length(sub);
    int32_t index = 0;
    for (const char* p = text; *p; p += CharBytes(p), ++index)
        if (UTF8_CompareN(p, sub, n) == 0) return index;
    return -1;
}

// Steps back over continuation bytes to the start of each character, so c1 and c2 are compared
// with first bytes only and should be ASCII.
const char* UTF8_FindLastOfTwo(const char* text, char c1, char c2) {
    if (!text) return nullptr;
    for (const char* p = text + strlen(text); p > text;) {
        --p;
        while (p > text && (uint8_t(*p) & 0xC0) == 0x80) --p;
        if (*p == c1 || *p == c2) return p;
    }
    return nullptr;
}

// Stops at the end of the text if index is larger. For "aéb", index 2 gives 1 + 2 = 3 bytes.
size_t UTF8_Offset(const char* text, int32_t index) {
    const char* start = Safe(text);
    const char* p = start;
    for (int32_t i = 0; i < index && *p; ++i) p += CharBytes(p);
    return size_t(p - start);
}

std::string UTF8_Substring(const char* text, int32_t start, int32_t count) {
    const char* t = Safe(text);
    if (start < 0) start = 0;
    if (count <= 0) return "";
    size_t from = UTF8_Offset(t, start);
    // Counting on from the start already found avoids a second walk over the prefix, and a count
    // that is too large ends at the terminator.
    size_t to = from + UTF8_Offset(t + from, count);
    return std::string(t + from, to - from);
}

// The index is one-based here, while UTF8_Substring counts from 0. Deleting 1 character at index 2
// of "héllo" cuts bytes 1 to 3 and leaves "hllo".
std::string UTF8_DeleteChars(const char* text, int32_t index, int32_t count) {
    const char* t = Safe(text);
    int32_t length = UTF8_Length(t);
    if (index < 1 || index > length || count <= 0) return t;
    size_t from = UTF8_Offset(t, index - 1);
    size_t to = from + UTF8_Offset(t + from, count);
    return std::string(t, from) + (t + to);
}

std::string String_ReplaceWorker(const char* text, const char* sub, const char* replacement, bool all) {
    const char* rest = Safe(text);
    // An empty sub would match without advancing rest, and the loop below would not end.
    if (!sub || !*sub) return rest;
    int32_t subLength = UTF8_Length(sub);
    std::string result;
    // One pass over the text: each match is found by pointer.
    while (const char* at = UTF8_Find(rest, sub)) {
        result.append(rest, size_t(at - rest));
        result += Safe(replacement);
        // The search goes on behind the match in the source text, so replacements are not searched
        // again: "aaa" with "aa" replaced by "b" gives "ba".
        rest = at + UTF8_Offset(at, subLength);
        if (!all) break;
    }
    return result + rest;
}
