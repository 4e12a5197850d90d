#pragma once
// Small text routines of the runtime.

#include <cstdint>

// Writes the 1 to 4 bytes of the code point's UTF-8 (no terminator) and
// returns the position after them.
char* Text_PutUTF8(char* out, uint32_t codePoint);

// A new memory-manager block holding the UTF-16 text as UTF-8 (unpaired
// surrogates become U+FFFD), zero-terminated. Null for null.
char* Text_NarrowUTF16(const char16_t* text);

// The legacy line-break rule of drawn and shown texts, in place: "#"
// becomes a carriage return and "\#" a plain "#". In the layer mode (the
// game's LayerMode) the text is left alone. Returns the number of code
// points of the result.
int32_t Text_ConvertHashNewlines(char* text, bool layerMode);

// Replaces the text at *address (freed) with a new copy of text without its
// leading and trailing blanks (bytes up to 0x20). text may be *address.
void Text_TrimCopy(char** address, const char* text);

// Texts for results and messages, in blocks of the memory manager.
char* String_Duplicate(const char* text);                 // null for null
char* String_Concat(const char* a, const char* b);       // copy of the other when one is null
int32_t Text_LengthWithin(const char* text, int32_t n);  // bytes before a zero among the first n
