#pragma once
// Texts read as numbers by the script-object runtime's rule, which the
// built-ins' argument getters share.

#include <cstdint>

// A whole text read as a StringNumericLiteral: optional white space around
// a decimal literal, a "0x" hexadecimal one or a signed "Infinity"; the
// empty text is 0, anything else NaN.
double TextNumber_Read(const char* text);
// The white space around such a text: the runtime's own list, then the
// Unicode categories that count as blank here.
bool TextNumber_IsWhiteSpace(uint32_t c);
