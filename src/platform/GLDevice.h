#pragma once
// The OpenGL 3.3 core back end of the graphics device (through SDL2).

#include "Graphics_API/GraphicsDevice.h"

struct GraphicsWindow;

// Creates a GL context on the window and a device around it; null with the
// result code set when the window has no GL support or the context fails.
GfxDevice* GLDevice_Create(GraphicsWindow* window, GfxPresentParams* params, GfxResult* result);

// Draws made on the blocks of their target, at a fraction of its size
// (GLCoarse.h), since the device was made; 0 without a GL device.
uint64_t GLDevice_CoarseDrawCount();
