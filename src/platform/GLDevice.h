#pragma once
// The OpenGL 3.3 core back end of the graphics device (through SDL2).

#include "Graphics_API/GraphicsDevice.h"

struct GraphicsWindow;

// Creates a GL context on the window and a device around it; null with the
// result code set when the window has no GL support or the context fails.
GfxDevice* GLDevice_Create(GraphicsWindow* window, GfxPresentParams* params, GfxResult* result);
