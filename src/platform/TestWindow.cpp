/*
 * Creates a hidden OpenGL-capable SDL window wrapped in a heap-allocated GraphicsWindow, and on
 * destruction frees the SDL window before the wrapper.
 */
#include "platform/TestWindow.h"

#include <SDL2/SDL.h>

#include "platform/GraphicsWindow.h"

GraphicsWindow* TestWindow_CreateHidden(int width, int height) {
    // Video is started only if nobody has done so yet.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Window* sdl = SDL_CreateWindow("Kestrune test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                       height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!sdl) return nullptr;
    auto* window = new GraphicsWindow;
    window->sdl = sdl;
    return window;
}

void TestWindow_Destroy(GraphicsWindow* window) {
    if (!window) return;
    if (window->sdl) SDL_DestroyWindow(window->sdl);
    delete window;
}
