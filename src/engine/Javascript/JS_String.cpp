/*
 * Converts between UTF-8 text and UTF-16 code units, searches and cuts by unit, and builds text in
 * a growing buffer. Unit positions and byte positions are not interchangeable: C_UTF16String and
 * UTF8_CodeUnitAt count units, while JS_SplitMatch and JS_TextBuilder count bytes. Substrings go
 * back to UTF-8 through JS_UnitsToValue, which joins surrogate pairs before JS_PutUtf8 writes
 * them.
 */
#include "Javascript/JS_String.h"

#include <cstring>

#include "Platform/MemoryManager.h"

// ---- UTF-16 copies -------------------------------------------------------------------------

C_UTF16String::C_UTF16String(const char* text) {
    // The text is walked twice, first to count units and then to fill an array of exactly that
    // size. An empty text allocates nothing and leaves units null.
    UTF8Cursor counter(text);
    int32_t n = 0;
    while (!counter.AtEnd()) n += counter.Next() > 0xFFFF ? 2 : 1;
    count = n;
    if (n == 0) return;
    units = static_cast<uint16_t*>(MemAlloc(sizeof(uint16_t) * size_t(n)));
    UTF8Cursor walk(text);
    int32_t i = 0;
    while (!walk.AtEnd() && i < n) {
        const uint32_t c = walk.Next();
        if (c <= 0xFFFF) {
            units[i++] = static_cast<uint16_t>(c);
        } else {
            // U+1F600 becomes 0xD83D and 0xDE00: 0xF600 >> 10 is 0x3D, and the low ten bits are
            // 0x200. Subtracting 0x10000 does not alter those low bits, so the second line can use
            // c directly.
            units[i++] = static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10));
            units[i++] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
        }
    }
}

C_UTF16String::~C_UTF16String() {
    if (units) MemFree(units);
}

int32_t C_UTF16String::IndexOf(const C_UTF16String& search, int32_t start) const {
    const int32_t n = search.count;
    if (start < 0) start = 0;
    // Handled before the range test, so an empty search succeeds even past the end: in a text of 3
    // units, start 9 gives 3, where any other search gives -1.
    if (n == 0) return start < count ? start : count;
    if (start >= count) return -1;
    for (int32_t i = start; i + n <= count; ++i)
        if (std::memcmp(units + i, search.units, sizeof(uint16_t) * size_t(n)) == 0) return i;
    return -1;
}

// Writes no terminator and needs room for up to four bytes at out. For example, 0x20AC becomes E2
// 82 AC. Surrogate values are encoded like other three-byte code points.
char* JS_PutUtf8(char* out, uint32_t c) {
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

void C_UTF16String::SubstringToValue(ScriptValue* result, int32_t start, int32_t n) const {
    if (start < 0) start = 0;
    if (n < 0 || start > count) n = 0;
    // Cuts the length to what is left: with 5 units, start 3 and n 10 give 2 units.
    if (start + n > count) n = count - start;
    JS_UnitsToValue(result, units + start, n);
}

void JS_UnitsToValue(ScriptValue* result, const uint16_t* units, int32_t n) {
    // A single unit takes at most three bytes and a pair four, so six per unit is enough, plus the
    // final zero. A zero or negative n gives an empty text.
    char* buffer = static_cast<char*>(MemAlloc(size_t(n > 0 ? n : 0) * 6 + 1));
    char* out = buffer;
    int32_t waiting = -1;  // a high surrogate waiting for its low half
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i == n - 1) out = JS_PutUtf8(out, u);
            else waiting = int32_t(u);  // another high surrogate drops the one waiting
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF && waiting >= 0) {
            // 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            out = JS_PutUtf8(out, 0x10000 + ((uint32_t(waiting) - 0xD800) << 10) + (u - 0xDC00));
        } else {
            out = JS_PutUtf8(out, u);
        }
        waiting = -1;
    }
    *out = 0;
    ScriptValue_SetString(result, buffer);
    MemFree(buffer);
}

// Walks from the start of the text on each call, so the cost grows with index. For U+1F600
// followed by "a", indexes 0 and 1 give the two surrogates and 2 gives "a".
uint16_t UTF8_CodeUnitAt(const ScriptValue* s, int32_t index) {
    if (index < 0) return 0;
    UTF8Cursor walk(ScriptValue_GetText(s));
    int32_t at = 0;
    while (!walk.AtEnd()) {
        const uint32_t c = walk.Next();
        if (c > 0xFFFF) {
            if (at == index) return uint16_t(((c - 0x10000) >> 10) | 0xD800);
            if (at + 1 == index) return uint16_t((c & 0x3FF) | 0xDC00);
            at += 2;
        } else {
            if (at == index) return uint16_t(c);
            ++at;
        }
    }
    return 0;
}

bool JS_SplitMatch(const char* S, int32_t q, const char* R, JS_SplitMatchState* out) {
    return JS_SplitMatch(S, int32_t(std::strlen(S)), q, R, int32_t(std::strlen(R)), out);
}

bool JS_SplitMatch(const char* S, int32_t sLength, int32_t q, const char* R, int32_t rLength,
                   JS_SplitMatchState* out) {
    // The sum is taken in 64 bits so that it cannot overflow. An empty R matches at every q from 0
    // to sLength. On false, out is left untouched.
    if (q < 0 || int64_t(q) + rLength > sLength) return false;
    if (std::memcmp(S + q, R, size_t(rLength)) != 0) return false;
    out->endIndex = q + rLength;
    out->captures = 0;
    return true;
}

// ---- Text builder ------------------------------------------------------------------------------

JS_TextBuilder::JS_TextBuilder() : m_capacity(256) { m_text = static_cast<char*>(MemAlloc(size_t(m_capacity))); }

JS_TextBuilder::~JS_TextBuilder() { MemFree(m_text); }

// bytes excludes the terminator, which the + 1 adds. With length 250 and 300 more bytes, 551 are
// needed, so the capacity doubles from 256 to 1024.
void JS_TextBuilder::Reserve(int32_t bytes) {
    if (m_length + bytes + 1 <= m_capacity) return;
    while (m_length + bytes + 1 > m_capacity) m_capacity *= 2;
    m_text = static_cast<char*>(MemRealloc(m_text, size_t(m_capacity)));
}

// text must not point into this builder's own buffer, since Reserve may move it. The copy includes
// the terminator, but m_length does not count it.
void JS_TextBuilder::Append(const char* text) {
    if (!text) return;
    const int32_t n = int32_t(std::strlen(text));
    Reserve(n);
    std::memcpy(m_text + m_length, text, size_t(n) + 1);
    m_length += n;
}

// A low byte of 0 makes an empty text and adds nothing. Bytes from 0x80 up are added raw, not
// encoded as UTF-8.
void JS_TextBuilder::AppendChar(int c) {
    const char text[2] = {char(c & 0xFF), 0};
    Append(text);
}
