#pragma once
// The engine's UTF-8: one-, two- and three-byte forms, 16-bit code points,
// the length of a character decided by its lead byte alone; a four-byte
// sequence (a character beyond 16 bits) is stepped over whole as one
// character, its code point kept to 16 bits. Stepping never passes the
// terminating zero. Every routine counts characters, and an undefined
// (null) text counts as the empty text.

#include <cstdint>
#include <string>

uint16_t UTF8_DecodeChar(const char* p);
// The code point at p; p moves past the character (never past the end).
uint16_t UTF8_NextChar(const char*& p);
// Writes the 1 to 3 bytes of c and moves p past them; 0 writes a zero byte.
void UTF8_PutChar(char*& p, uint32_t c);
int UTF8_CharSize(uint32_t c);
int32_t UTF8_Length(const char* text);
int32_t UTF8_CompareNoCase(const char* a, const char* b);
int32_t UTF8_CompareN(const char* a, const char* b, int32_t n);
const char* UTF8_Find(const char* text, const char* sub);
int32_t UTF8_FindIndex(const char* sub, const char* text);
// The last character equal to c1 or c2 (single-byte characters), or null.
const char* UTF8_FindLastOfTwo(const char* text, char c1, char c2);

// std::string forms used by the string built-ins.
void UTF8_Append(std::string& out, uint32_t c);
// Byte offset of character `index` (0-based), the text's length past the end.
size_t UTF8_Offset(const char* text, int32_t index);
// At most `count` characters from the 0-based character `start`.
std::string UTF8_Substring(const char* text, int32_t start, int32_t count);
// The text without `count` characters from the 1-based `index`.
std::string UTF8_DeleteChars(const char* text, int32_t index, int32_t count);
// Replaces the first (or every) occurrence of sub; replacements are never
// searched again.
std::string String_ReplaceWorker(const char* text, const char* sub, const char* replacement, bool all);
