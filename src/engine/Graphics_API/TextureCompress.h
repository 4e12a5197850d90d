#pragma once
// Texture pages in the DXT5 block format of S3 texture compression, made
// here for "-compresstextures": each 4 x 4 block of pixels in 16 bytes, its
// alpha as two 8-bit ends and a 3-bit index a pixel, its colour as two
// 5:6:5 ends and a 2-bit index a pixel. Also the bilinear resampling that
// gives a compressed page its power-of-two size. Pixels are the device's
// 32-bit words (bytes blue, green, red, alpha), rows from the top.

#include <cstddef>
#include <cstdint>

// Bytes of an image of that size: 16 for each block, blocks at the right
// and bottom edges counted whole.
size_t Dxt5_Size(int width, int height);
// Encodes an image into Dxt5_Size bytes, blocks row by row; an edge block
// repeats the image's last column and row.
void Dxt5_Encode(const uint32_t* pixels, int width, int height, uint8_t* out);
// The image that blocks decode to, as the graphics hardware decodes them.
void Dxt5_Decode(const uint8_t* blocks, int width, int height, uint32_t* pixels);

// `src` resampled to width x height through a bilinear filter, pixel
// centres matched; a new memory-manager block.
uint32_t* Pixels_ResizeLinear(const uint32_t* src, int srcWidth, int srcHeight, int width, int height);

// The smallest power of two at or above a side; 2^30 for a side past it.
int Texture_PowerOfTwoAtLeast(int side);
// Levels of a full mip chain: halving both sides (never below 1) until 1 x 1.
int Texture_FullMipCount(int width, int height);
