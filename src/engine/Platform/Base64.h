#pragma once
// Base64 of RFC 4648 ("A-Za-z0-9+/", "=" fill).

#include <cstddef>
#include <cstdint>

// Size of the text (with its zero) that Base64_Encode writes for length
// bytes.
size_t Base64_EncodedSize(size_t length);
// Writes the text and a zero byte; out must hold Base64_EncodedSize bytes.
void Base64_Encode(const void* bytes, size_t length, char* out);
// Decodes up to the first "=", the first character outside the alphabet or
// the end. Writes at most outSize - 1 bytes and, with terminate, a zero
// after them. Returns the number of bytes written (without the zero).
size_t Base64_Decode(const char* text, size_t outSize, uint8_t* out, bool terminate);
