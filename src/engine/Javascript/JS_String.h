#pragma once
// Texts of the script-object runtime: UTF-8 everywhere in the engine, but
// measured in UTF-16 code units where the language asks for it. The UTF-16
// copy of a text, code-unit search, the split-match step and the text
// builder; text walks use the UTF-8 cursor.

#include <cstdint>

#include "Code/ScriptValue.h"
#include "Platform/UTF8Cursor.h"

// The UTF-16 copy of a text; a String object owns one through a Pointer
// value with the owned flag.
class C_UTF16String : public ScriptOwnedObject {
public:
    explicit C_UTF16String(const char* text);
    ~C_UTF16String() override;
    C_UTF16String(const C_UTF16String&) = delete;
    C_UTF16String& operator=(const C_UTF16String&) = delete;

    // The first index at or after start where search's units occur, or -1;
    // an empty search gives the smaller of start and the count.
    int32_t IndexOf(const C_UTF16String& search, int32_t start) const;
    // result := a new String value of the UTF-8 text of the units
    // [start, start + count), which must lie inside the string; a lone
    // surrogate is written as itself.
    void SubstringToValue(ScriptValue* result, int32_t start, int32_t count) const;

    uint16_t* units = nullptr;  // no terminating unit
    int32_t count = 0;
};

// Writes a code point as UTF-8 (one to four bytes; 0 writes a zero byte);
// the position after it.
char* JS_PutUtf8(char* out, uint32_t c);
// result := the UTF-8 text of UTF-16 code units: a surrogate pair is one
// code point, a high surrogate followed by anything else is dropped, a lone
// surrogate at the end or a lone low one is written as itself; a unit 0
// ends the text.
void JS_UnitsToValue(ScriptValue* result, const uint16_t* units, int32_t count);

// The UTF-16 code unit at index of a String value's text; 0 outside it.
uint16_t UTF8_CodeUnitAt(const ScriptValue* s, int32_t index);

// The split-match step for a string separator, on bytes: when the bytes of
// R occur in S at byte position q, true with the end index q + |R|. The
// form with the byte lengths is the one a walk along S calls at each q.
struct JS_SplitMatchState {
    int32_t endIndex;
    int32_t captures;  // always 0
};
bool JS_SplitMatch(const char* S, int32_t q, const char* R, JS_SplitMatchState* out);
bool JS_SplitMatch(const char* S, int32_t sLength, int32_t q, const char* R, int32_t rLength,
                   JS_SplitMatchState* out);

// Builds a zero-terminated text in place; it grows as needed.
class JS_TextBuilder {
public:
    JS_TextBuilder();
    ~JS_TextBuilder();
    JS_TextBuilder(const JS_TextBuilder&) = delete;
    JS_TextBuilder& operator=(const JS_TextBuilder&) = delete;
    void Append(const char* text);
    void AppendChar(int c);  // the one-byte text of c's low byte
    const char* Text() const { return m_text; }
    int32_t Length() const { return m_length; }

private:
    void Reserve(int32_t bytes);
    char* m_text;
    int32_t m_length = 0;
    int32_t m_capacity;
};

