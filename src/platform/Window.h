#pragma once
// The game window on SDL2: creation, the event queue translated into
// window messages, the display, the cursor, the clipboard and message
// boxes. The engine's window procedure (IO/Window_Main) gives these
// messages their meaning; nothing here knows the engine.

#include <cstdint>
#include <string>

struct SDL_Window;

// One window message, as the engine's window procedure expects it.
enum class WindowMsg {
    None,
    Quit,          // the application is asked to end (the queue's quit)
    Close,         // the window's close button or the window manager
    KeyDown,       // key, extended, repeat, alt (a system key while Alt is held)
    KeyUp,         // key, extended, alt
    Char,          // unit: one UTF-16 unit of typed text
    MouseMove,     // x, y in client pixels
    MouseDown,     // button 1 left, 2 right, 3 middle; x, y
    MouseUp,       // as MouseDown
    Wheel,         // delta (positive: up), x, y on the screen, buttons held
    Activate,      // active: the application gained or lost the focus
    Size,          // width, height of the client area
    Minimized,
    Shown,
    Hidden,
    DeviceChange,  // a game controller or joystick arrived or left
    TouchDown,     // device 1..9 (one per finger on the screen); x, y in client pixels
    TouchUp,       // as TouchDown
    TouchMove,     // as TouchDown
};

struct WindowEvent {
    WindowMsg msg = WindowMsg::None;
    int key = 0;         // Windows virtual key (Shift, Ctrl, Alt unsided)
    bool extended = false;
    bool repeat = false;
    bool alt = false;
    uint16_t unit = 0;
    int button = 0;
    int buttons = 0;     // wheel: left 8, right 16, middle 32 held
    int x = 0, y = 0;
    int device = 0;      // touch messages: the pointer device
    int delta = 0;
    int width = 0, height = 0;
    bool active = false;
};

// Window style bits for PlatformWindow_Create.
enum : unsigned {
    WINDOW_BORDERLESS = 1,
    WINDOW_RESIZABLE = 2,
    WINDOW_FULLSCREEN = 4,
};

// What runs when the connection to the display is lost under a running
// program (the X server ended): it closes what must be closed in order (the
// audio device); the program then ends with exit status 1.
void Platform_SetDisplayLostHandler(void (*handler)());

// Starts SDL's video and event subsystems (idempotent) on a display the
// player sees: X11 or Wayland, as DISPLAY and WAYLAND_DISPLAY name them, or
// the driver that SDL_VIDEODRIVER names. False when there is none; then
// `missing`, when given, says what is missing.
bool Platform_InitVideo(std::string* missing = nullptr);
void Platform_QuitVideo();

// Creates the game window hidden, with SDL_WINDOW_OPENGL so that the
// graphics device can make its context on it. x and y are the client
// area's screen position. False when SDL refuses.
bool PlatformWindow_Create(int x, int y, int width, int height, unsigned style);
void PlatformWindow_Destroy();
// The window for the graphics device, null when there is none.
SDL_Window* Platform_GetSDLWindow();

void PlatformWindow_Show();
void PlatformWindow_Raise();
bool PlatformWindow_IsVisible();
void PlatformWindow_SetTitle(const char* utf8);
void PlatformWindow_GetPosition(int* x, int* y);  // client area's top-left on the screen
void PlatformWindow_SetPosition(int x, int y);
bool PlatformWindow_GetClientSize(int* width, int* height);
void PlatformWindow_SetClientSize(int width, int height);
void PlatformWindow_SetFullscreen(bool on);
// Size limits of the client area; 0 or less: no limit.
void PlatformWindow_SetSizeLimits(int minW, int minH, int maxW, int maxH);
// Shows and raises the window and asks for the keyboard focus (it arrives
// with the window's messages).
void PlatformWindow_TakeFocus();
// Whether the window has the keyboard focus.
bool PlatformWindow_HasFocus();

// Sleeps the calling thread.
void PlatformDelayMs(int milliseconds);

// Takes the next message off the queue; false when it is empty.
bool Platform_NextWindowEvent(WindowEvent* event);
// Queues a quit message (the window's WM_QUIT).
void Platform_PostQuit();

// Key state as the system sees it now (updated as messages are taken):
// sided codes for Shift, Ctrl and Alt, the plain codes answer for either.
bool Platform_IsKeyHeld(int vk);
bool Platform_GetNumLock();
// The engine's own Num Lock toggle (nothing reaches the desktop).
void Platform_SetNumLock(bool on);
// Forgets held keys (tests; and when the focus goes elsewhere).
void Platform_ResetKeyState();

// The display of the window (the first display without one).
int PlatformDisplay_GetWidth();
int PlatformDisplay_GetHeight();
int PlatformDisplay_GetFrequency();   // -1 on failure
int PlatformDisplay_GetBitsPerPixel(); // -1 on failure
// Dots per inch of the display; false when it gives none.
bool PlatformDisplay_GetDpi(float* horizontal, float* vertical);
// Whether the display offers the mode; only fields above 0 are compared.
bool PlatformDisplay_HasMode(int width, int height, int frequency, int bits);
// The mode full screen switches to; only fields above 0 are changed.
bool PlatformDisplay_SetFullscreenMode(int width, int height, int frequency, int bits);

// Work areas (left, top, right, bottom) of up to max monitors; returns
// how many monitors there are. A work area that cannot be read is zeros.
int PlatformDisplay_GetWorkAreas(int (*areas)[4], int max);

// The system cursor on the screen.
void PlatformCursor_GetScreenPosition(int* x, int* y);
void PlatformCursor_SetScreenPosition(int x, int y);
// System cursor shapes, in the order of the engine's cursor table;
// PLATFORM_CURSOR_NONE hides the cursor.
enum PlatformCursor {
    PLATFORM_CURSOR_NONE = -1,
    PLATFORM_CURSOR_ARROW = 0, PLATFORM_CURSOR_CROSS, PLATFORM_CURSOR_IBEAM,
    PLATFORM_CURSOR_SIZENESW, PLATFORM_CURSOR_SIZENS, PLATFORM_CURSOR_SIZENWSE,
    PLATFORM_CURSOR_SIZEWE, PLATFORM_CURSOR_UPARROW, PLATFORM_CURSOR_WAIT,
    PLATFORM_CURSOR_HAND, PLATFORM_CURSOR_NO, PLATFORM_CURSOR_APPSTARTING,
    PLATFORM_CURSOR_HELP, PLATFORM_CURSOR_SIZEALL,
    PLATFORM_CURSOR_COUNT
};
void PlatformCursor_Set(int cursor);
int PlatformCursor_Get();

bool PlatformClipboard_HasText();
std::string PlatformClipboard_GetText();
void PlatformClipboard_SetText(const char* utf8);  // "" empties the clipboard

// The process priority: nice value and thread priority; refusals (no
// privilege for a raised priority) are ignored.
void Platform_SetPriority(int niceValue);
