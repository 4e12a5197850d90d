#pragma once
// The OpenGL 3.3 core back end of the graphics device (through SDL2).

#include "Graphics_API/GraphicsDevice.h"

struct GraphicsWindow;

// Creates a GL context on the window and a device around it; null with the
// result code set when the window has no GL support or the context fails.
GfxDevice* GLDevice_Create(GraphicsWindow* window, GfxPresentParams* params, GfxResult* result);

// How often, since the device was made, it drew less than a draw asks and
// gave the same pixels (zero without a GL device): draws made on the blocks
// of their target at a fraction of its size (GLCoarse.h), and draws that
// fill their viewport with one colour, made as clears.
struct GLDeviceSavings {
    uint64_t blockDraws = 0, fills = 0;
    // Fine cells of a target on blocks turned coarse again under an opaque
    // quad.
    uint64_t coarsenedCells = 0;
    // Draws left out, each the same step of a target's recipe as before
    // (GLRecipe.h), and draws of steps drawn after all.
    uint64_t recipeSkips = 0, recipeReplays = 0;
    // Pixels over fine cells left out, reading only tiles of alpha 0.
    uint64_t tileCutPixels = 0;
};
GLDeviceSavings GLDevice_Savings();
