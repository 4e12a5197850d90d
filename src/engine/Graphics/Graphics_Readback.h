#pragma once
// Pixels back from the device (screen, surfaces, textures), pixels written
// into a texture, and copies between surfaces. Pixel blocks are width x height
// 32-bit pixels, rows top to bottom, bytes blue, green, red, alpha, from
// MemoryManager; the caller frees them.

#include <cstdint>

struct DeviceTexture;
class TBitmap;

uint32_t* Graphics_ReadScreen(int screenWidth, int screenHeight, int x, int y, int* width, int* height);
uint32_t* Texture_ReadPixels(DeviceTexture* texture, int x, int y, int width, int height);
uint32_t* Texture_ReadPixelsForward(DeviceTexture* texture, int x, int y, int width, int height);
void Texture_WritePixels(const uint32_t* pixels, DeviceTexture* texture, int x, int y, int width, int height);
// True when something was copied.
bool Texture_CopyRegion(DeviceTexture* dest, int dx, int dy, DeviceTexture* src, int sx, int sy, int width, int height);
TBitmap* Surface_GrabBitmap(int id, int x, int y, int width, int height);
