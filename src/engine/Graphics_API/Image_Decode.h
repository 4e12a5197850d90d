#pragma once
// Decoding of PNG, JPEG and GIF images held in memory into pixel blocks:
// width x height 32-bit pixels, rows top to bottom, bytes blue, green, red,
// alpha. No decoder reads outside the bytes it is given; images larger than
// Image_MaxSide on a side or Image_MaxPixels in all are refused.

#include <cstddef>
#include <cstdint>

constexpr int Image_MaxSide = 16384;
// And no more pixels than the largest texture holds.
constexpr uint64_t Image_MaxPixels = 8192ull * 8192ull;
// Whether an image of w x h may be: each side 1 to Image_MaxSide, and no more
// than Image_MaxPixels in all.
bool Image_SizeAllowed(long w, long h);

// The kept PNG decoder: the pixels stay valid until PNG_ReleaseDecoder. While
// a decoder is kept, further calls return its image whatever the data.
uint32_t* PNG_DecodeToPixels(const uint8_t* data, size_t size, int* width, int* height, bool useScale);
void PNG_ReleaseDecoder();
bool PNG_ReadSize(const uint8_t* data, size_t size, int* width, int* height, bool useScale);
// The version string of the libpng in use.
const char* PNG_LibraryVersion();

// 2 x 2 box filter with 16.16 steps; dest may equal source.
void Pixels_DownscaleBox(int destWidth, int destHeight, uint32_t* dest, int srcWidth, int srcHeight,
                         const uint32_t* src);

// Halves the pixels in place, by the one rule of Texture_ScaledSize.
void Pixels_ApplyGlobalScale(uint32_t* px, int* width, int* height);
// The same halving down to a size that rule gave earlier.
void Pixels_HalveTo(uint32_t* px, int* width, int* height, int targetWidth, int targetHeight);

// Blocks from MemoryManager; the caller frees them. Null on failure.
uint32_t* JPEG_Decode(const uint8_t* data, size_t size, int* width, int* height);
uint32_t* GIF_Decode(const uint8_t* data, size_t size, int* width, int* height);

// Any of the three by its signature, at full size, as a block the caller frees
// (a page decoded ahead on a worker, PageDecode.h, is handed over instead).
uint32_t* Image_Decode(const uint8_t* data, size_t size, int* width, int* height);
// The decode itself, on the calling thread.
uint32_t* Image_DecodeFile(const uint8_t* data, size_t size, int* width, int* height);
bool Image_IsPNG(const uint8_t* data, size_t size);

// On: every image Image_Decode gives is kept for the process's life and
// given again as a copy for the same bytes, for a process that starts the
// game many times from one data file (the game's tests). Off (the default)
// forgets them.
void Image_KeepDecoded(bool on);
