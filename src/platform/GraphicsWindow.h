#pragma once
// The window the graphics device draws into, as the renderer sees it. The
// window module owns the SDL window (created with SDL_WINDOW_OPENGL) and hands
// it over in this record; nothing outside src/platform looks inside it.

struct SDL_Window;

struct GraphicsWindow {
    SDL_Window* sdl = nullptr;
};

// The game window of the window module (Platform_GetSDLWindow), wrapped for
// the device; null while there is none.
GraphicsWindow* GraphicsWindow_FromPlatform();

// Client (drawable) size; false when the window is missing.
bool GraphicsWindow_GetClientSize(const GraphicsWindow* window, int* width, int* height);
void GraphicsWindow_Show(GraphicsWindow* window);
// Resizes the client area keeping the top-left corner.
void GraphicsWindow_SetClientSize(GraphicsWindow* window, int width, int height);
// Centres the window on its display.
void GraphicsWindow_Centre(GraphicsWindow* window);
// The desktop's size and colour depth (bits per pixel) of the window's
// display, or of the first display without a window; false without a display.
bool GraphicsWindow_GetDesktop(const GraphicsWindow* window, int* width, int* height, int* bitsPerPixel,
                               int* refreshRate);

// Display modes of the first display (16- and 32-bit ones).
struct GraphicsDisplayMode {
    int width, height, bitsPerPixel, refreshRate;
};
// Fills up to `capacity` modes and returns how many the display has.
int GraphicsWindow_ListModes(GraphicsDisplayMode* modes, int capacity);
