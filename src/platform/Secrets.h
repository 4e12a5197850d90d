#pragma once
// Secrets of a run: random words from the kernel and files only the user
// may read.

#include <cstdint>

// A word from getrandom; false when the kernel gives none.
bool Secret_Random32(uint32_t* out);
// Writes the text to a new file of mode 0600 (an old one is replaced);
// false when it cannot be written whole.
bool Secret_WritePrivateFile(const char* path, const char* text);
