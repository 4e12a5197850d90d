#pragma once
// Stores 32-bit pixels (bytes red, green, blue, alpha; rows top to bottom)
// as an 8-bit RGBA PNG file in the save area.

#include <cstdint>

// True when the file was written completely. The path goes through the
// save-area sandbox; a refused path writes nothing. The old file is
// replaced whole (File_WriteAtomic): a failed or interrupted save leaves it
// as it was.
bool write_png_file(const char* path, const uint8_t* pixels, int width, int height);
