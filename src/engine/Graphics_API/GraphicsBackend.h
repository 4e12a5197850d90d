#pragma once
// Which back end the renderer's device is made by. The game uses OpenGL; tests,
// benchmarks and headless runs choose the null device, which needs no window.

#include "Graphics_API/GraphicsDevice.h"

struct GraphicsWindow;

enum GfxBackendKind { GFXBACKEND_GL = 0, GFXBACKEND_NULL = 1 };

void Gfx_SetBackend(GfxBackendKind kind);
GfxBackendKind Gfx_GetBackend();

// Creates a device on the window (the null back end ignores the window).
// Fills the result code; null on failure.
GfxDevice* Gfx_CreateDevice(GraphicsWindow* window, GfxPresentParams* params, GfxResult* result);
