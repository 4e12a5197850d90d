#pragma once
// The quick road for the PNG files texture pages are made of: 8-bit RGB or
// RGBA, not interlaced. Their image data is inflated in one piece by
// libdeflate (several times zlib's speed on these mostly empty pages) and
// unfiltered where it lies. Any other file, and any file with something
// irregular about it (a damaged checksum, too little or too much data),
// is left to libpng, whose answers (pixels, or a refusal) stand for it.

#include <cstddef>
#include <cstdint>

// The image as Image_Decode gives it (rows of blue, green, red, alpha
// bytes) in a block from MemoryManager that the caller frees, or null when
// the file is not one the quick road takes.
uint32_t* PNG_DecodeQuick(const uint8_t* data, size_t size, int* width, int* height);
