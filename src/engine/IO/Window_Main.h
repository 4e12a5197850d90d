#pragma once
// The game window and its procedure: creation at the game data's size
// fitted to the screen, the message pump, and what each window message
// means for the engine (input, focus, resizing, full screen, closing).
// Also the display queries of the display built-ins.

#include <cstdint>

#include "Core/ErrorSink.h"  // the information box of the window
#include "Core/WindowState.h"

struct WindowEvent;

// Game-data info flags the window reads.
enum : uint32_t {
    INFO_FULLSCREEN = 0x1,
    INFO_KEEP_ASPECT = 0x10,
    INFO_SHOW_CURSOR = 0x20,
    INFO_SIZEABLE = 0x40,
    INFO_BORDERLESS = 0x4000,
};

// What the game data's header and the command line tell the window; the
// start sequence fills it before Window_Create. The switches of the game's
// options (cursor shown, Alt+Enter, freeze while inactive) are read from
// g_Options.
struct WindowSettings {
    uint32_t infoFlags = 0;
    const char* displayName = "";   // the caption
    bool childGame = false;          // started by another game (Alt+F4 returns to it)
};
extern WindowSettings g_WindowSettings;

// Hooks of the other engine parts; each may be null.
struct WindowHooks {
    void (*onQuit)() = nullptr;        // the queue's quit (the run state is already cleared)
    void (*onPause)() = nullptr;       // the window lost activation to another program
    void (*requestEnd)() = nullptr;    // a child game's Alt+F4 (the game end is already requested)
};
void Window_SetHooks(const WindowHooks& hooks);

// Window state the frame loop and the display code read: Core/WindowState.h.

// The client size fitted to a screen of sw × sh: keep-aspect scales the
// other side, a frame of fh pixels (0 when borderless) stays visible.
void Window_FitClientSize(int* w, int* h, int sw, int sh, uint32_t infoFlags, int fh);

// Creates the window (no result; Window_Exists tells).
void Window_Create(int clientWidth, int clientHeight);
bool Window_Exists();
void Window_Destroy();
void Window_Proc(const WindowEvent& event);
void Window_BringToFront();
// True while the step must wait: the freeze option is on and the window
// is not the active one.
bool Window_IsFrozen();
// True once after the window's size changed (the step then raises the
// window-resize Draw event); clears the flag.
bool Window_TakeResized();
// The cursor of a game start: the default arrow, or none when the game
// data or the game's options hide it.
void Window_ResetCursor();

// Empties the message queue; a quit message clears the run state
// (GameRunning) and ends the pump at once.
void Win32_ProcessMessages();
// While a dialog is shown in the window it takes the key, text and mouse
// messages first: those it takes never reach the game's input. Null: none.
void Window_SetDialogFilter(bool (*filter)(const WindowEvent& e));
void Win32_PostQuit();
// Whether a quit message was met since start-up (without an onQuit hook).
bool Win32_QuitReceived();
void Win32_ResetQuit();

int Display_GetWidth();
int Display_GetHeight();
int Display_GetFrequency();
// Bits per pixel of the desktop: 24 bits of colour count as 32.
int Display_GetColourDepth();
bool Display_TestMode(int width, int height, int frequency, int bits);
bool Display_SetMode(int width, int height, int frequency, int bits);
bool Display_SetSize(int width, int height);
bool Display_SetFrequency(int frequency);
bool Display_SetColourDepth(int bits);
int Display_GetMouseX();
int Display_GetMouseY();
void Display_SetMousePosition(int x, int y);
