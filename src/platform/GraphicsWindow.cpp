/*
 * Wraps the platform's SDL window for the renderer and answers questions about its size, desktop
 * and display modes. The calls that take a window accept null or an empty record: the setters then
 * do nothing, the client size query returns false, and the desktop query falls back to display 0.
 */
#include "platform/GraphicsWindow.h"

#include <SDL2/SDL.h>

#include "platform/Window.h"

GraphicsWindow* GraphicsWindow_FromPlatform() {
    // One shared record, refreshed at each call, so earlier pointers see the current window too.
    // Callers must not delete it.
    static GraphicsWindow window;
    window.sdl = Platform_GetSDLWindow();
    return window.sdl ? &window : nullptr;
}

bool GraphicsWindow_GetClientSize(const GraphicsWindow* window, int* width, int* height) {
    if (!window || !window->sdl) return false;
    SDL_GL_GetDrawableSize(window->sdl, width, height);
    return true;
}

void GraphicsWindow_Show(GraphicsWindow* window) {
    if (window && window->sdl) SDL_ShowWindow(window->sdl);
}

void GraphicsWindow_SetClientSize(GraphicsWindow* window, int width, int height) {
    if (window && window->sdl) SDL_SetWindowSize(window->sdl, width, height);
}

void GraphicsWindow_Centre(GraphicsWindow* window) {
    if (window && window->sdl)
        SDL_SetWindowPosition(window->sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool GraphicsWindow_GetDesktop(const GraphicsWindow* window, int* width, int* height, int* bitsPerPixel,
                               int* refreshRate) {
    // Display queries need SDL's video subsystem, so without it the outputs stay untouched.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    int display = window && window->sdl ? SDL_GetWindowDisplayIndex(window->sdl) : 0;
    SDL_DisplayMode mode;
    // SDL reports a failed display lookup as a negative index, which is caught before it is used.
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    *bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    // A 24-bit desktop is a 32-bit one with an unused byte.
    if (*bitsPerPixel == 24) *bitsPerPixel = 32;
    *refreshRate = mode.refresh_rate;
    return true;
}

int GraphicsWindow_ListModes(GraphicsDisplayMode* modes, int capacity) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    // An SDL error gives a negative count, so the loop does not run and the result is 0.
    int n = SDL_GetNumDisplayModes(0), kept = 0;
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        int bpp = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        // Widened before the filter, so 24-bit modes are kept and listed as 32-bit.
        if (bpp == 24) bpp = 32;
        if (bpp != 16 && bpp != 32) continue;
        if (kept < capacity) modes[kept] = {mode.w, mode.h, bpp, mode.refresh_rate};
        // Counts modes that did not fit as well: with 40 usable modes and a capacity of 32, 32 are
        // written and 40 returned. A capacity of 0 just counts.
        ++kept;
    }
    return kept;
}
