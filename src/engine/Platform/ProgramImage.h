#pragma once
// A private, writable view of bytes built into the program's own file (the
// embedded game data): the pages are read from the file when first touched
// and copied only when written, so a large block costs little until used.

#include <cstddef>
#include <cstdint>

// The view of `size` bytes at `bytes`, which must lie in a part of the
// program that is mapped from its file; null when they do not or the file
// cannot be mapped (the caller then copies). Each call gives a fresh view
// of the bytes as built.
uint8_t* ProgramImage_MapCopy(const uint8_t* bytes, size_t size);
// Releases a view made by ProgramImage_MapCopy.
void ProgramImage_Unmap(uint8_t* view, size_t size);
