/*
 * Creates and destroys the game window and turns its events into engine state.
 * Win32_ProcessMessages drains the platform queue, offers each event except a quit to the dialog
 * filter, and passes the rest to Window_Proc, which feeds the pending input state, the resize
 * state and the hooks. Window_Create also installs that pump for the frame wait, and
 * Window_Destroy takes it out again. Closing is indirect: a close event only posts a quit, and the
 * run ends when the pump reads it.
 */
#include "IO/Window_Main.h"

#include "Code/Console.h"
#include "Core/ErrorSink.h"
#include "Core/PendingRoom.h"
#include "Graphics/Graphics_Window.h"
#include "IO/Gamepad_Main.h"
#include "IO/IO_Main.h"
#include "Option/Option_Main.h"
#include "Platform/Timing.h"
#include "platform/Keys.h"
#include "platform/Window.h"

WindowSettings g_WindowSettings;

namespace {

WindowHooks g_hooks;
// Makes OnSize drop one size event after each creation, so that it does not count as a resize.
bool g_ignoreNextSize = true;
bool g_resized = false;
bool g_quitReceived = false;

// The title bar and frame that a decorated window adds above and below
// its client area (the window manager's, which SDL cannot tell before
// the window exists).
constexpr int kCaptionHeight = 23;
constexpr int kFrameHeight = 4;

// Bit 1 is Shift, 2 is Alt and 4 is Control, so Shift with Control gives 5. The keys are sampled
// when the event is handled, not when it was queued.
int Modifiers() {
    return (Platform_IsKeyHeld(VK_KEY_SHIFT) ? 1 : 0) | (Platform_IsKeyHeld(VK_KEY_MENU) ? 2 : 0) |
           (Platform_IsKeyHeld(VK_KEY_CONTROL) ? 4 : 0);
}

// Alt and Control are reported twice, first under the general code and then under the left or
// right one, so that queries for either code see the key.
void OnKey(const WindowEvent& e, bool down) {
    int mods = Modifiers();
    auto send = [&](int vk) {
        if (down)
            IO_OnKeyDown(vk, mods, e.repeat);
        else
            IO_OnKeyUp(vk, mods);
    };
    switch (e.key) {
        case VK_KEY_MENU:
            send(VK_KEY_MENU);
            send(e.extended ? VK_KEY_RMENU : VK_KEY_LMENU);
            return;
        case VK_KEY_CONTROL:
            send(VK_KEY_CONTROL);
            send(e.extended ? VK_KEY_RCONTROL : VK_KEY_LCONTROL);
            return;
        case VK_KEY_F4:
            if (down && e.alt) {
                // A child game requests its own end and still receives the F4 press; the room code
                // is set before the hook runs, so the hook finds it in place. Otherwise the press
                // becomes a close event and never reaches the input state.
                if (g_WindowSettings.childGame) {
                    PendingRoomCode = ROOM_CODE_END_GAME;
                    if (g_hooks.requestEnd) g_hooks.requestEnd();
                    send(VK_KEY_F4);
                } else {
                    // The system's Alt+F4: close the window.
                    Window_Proc(WindowEvent{WindowMsg::Close});
                }
                return;
            }
            break;
        case VK_KEY_RETURN:
            // The repeat test keeps a held Alt+Enter from switching back and forth. The Enter key
            // still goes on to the game.
            if (down && e.alt && !e.repeat && g_Options.altEnterFullScreen)
                Window_SetFullscreen(!Window_GetFullscreen());
            break;
        default:
            break;
    }
    send(e.key);
}

void OnSize(int width, int height) {
    // Returning here leaves g_ignoreNextSize untouched, so a size event in full screen does not
    // use up the one to be ignored.
    if (Window_GetFullscreen()) return;
    if (g_ignoreNextSize) {
        g_ignoreNextSize = false;
        return;
    }
    g_WindowResizePending = true;
    g_resized = true;
    // One zero side voids both: 640 × 0 is stored as -1 × -1. A later size event overwrites the
    // pending size and sets the countdown back to 10.
    if (width == 0 || height == 0) width = height = -1;
    g_WindowPendingWidth = width;
    g_WindowPendingHeight = height;
    g_WindowResetCountdown = 10;
}

}  // namespace

void Window_SetHooks(const WindowHooks& hooks) { g_hooks = hooks; }

// Several size events between two calls are reported as one.
bool Window_TakeResized() {
    const bool resized = g_resized;
    g_resized = false;
    return resized;
}

void Window_ResetCursor() {
    const bool shown = (g_WindowSettings.infoFlags & INFO_SHOW_CURSOR) && g_Options.cursorShown;
    Window_SetCursor(shown ? 0 : -1);  // cr_default, cr_none
}

// With keep-aspect, 2560 × 1440 on a 1920 × 1080 screen with fh 31 first becomes 1920 × 1080, then
// 1864 × 1049. Each step scales the other side before clamping its own, since the ratio needs the
// old value. The second step can only shrink the width, so the first limit still holds.
void Window_FitClientSize(int* w, int* h, int sw, int sh, uint32_t infoFlags, int fh) {
    bool keepAspect = (infoFlags & INFO_KEEP_ASPECT) != 0;
    if (*w > sw) {
        if (keepAspect) *h = static_cast<int>(static_cast<float>(*h) * sw / *w);
        *w = sw;
    }
    if (*h > sh - fh) {
        if (keepAspect) *w = static_cast<int>(static_cast<float>(*w) * (sh - fh) / *h);
        *h = sh - fh;
    }
}

void Window_Create(int clientWidth, int clientHeight) {
    const WindowSettings& s = g_WindowSettings;
    if (!Platform_InitVideo()) {
        g_OutputConsole.Output("Failed to create mainwindow\n");
        return;
    }
    int sw = PlatformDisplay_GetWidth(), sh = PlatformDisplay_GetHeight();
    bool borderless = (s.infoFlags & INFO_BORDERLESS) != 0;
    int fh = borderless ? 0 : kCaptionHeight + 2 * kFrameHeight;
    int w = clientWidth, h = clientHeight;
    // Without a known screen size the requested size is used unfitted.
    if (sw > 0 && sh > 0) Window_FitClientSize(&w, &h, sw, sh, s.infoFlags, fh);
    Window_SetBaseSize(w, h);

    unsigned style = 0;
    if (borderless) style |= WINDOW_BORDERLESS;
    else if (s.infoFlags & INFO_SIZEABLE) style |= WINDOW_RESIZABLE;
    if (s.infoFlags & INFO_FULLSCREEN) style |= WINDOW_FULLSCREEN;
    g_DebugConsole.Output("CreateWindowEx\n");
    if (!PlatformWindow_Create((sw - w) / 2, (sh - h) / 2, w, h, style)) {
        g_OutputConsole.Output("Failed to create mainwindow\n");
        return;
    }
    // These globals outlive a window, so a second game in the same process must not inherit a
    // pending resize, a button count or the focus. Focus stays false until an Activate event
    // arrives.
    g_ignoreNextSize = true;
    g_resized = false;
    g_WindowResizePending = false;
    g_WindowResetCountdown = 0;
    g_WindowCaptureCount = 0;
    g_WindowFocus = false;
    Window_ApplyCaption(s.displayName);
    Window_ApplyLimits();
    Window_ResetCursor();
    Gamepad_Init();
    // The frame wait spins on the pump.
    g_TimingMessagePump = Win32_ProcessMessages;
}

bool Window_Exists() { return Platform_GetSDLWindow() != nullptr; }

void Window_Destroy() {
    // Only this module's own pump is removed; one installed by other code stays.
    if (g_TimingMessagePump == Win32_ProcessMessages) g_TimingMessagePump = nullptr;
    PlatformWindow_Destroy();
    // The window's queued messages go with it (its destruction queues a
    // focus-out): a game started next in this process would take that for
    // its own window losing the focus and start paused. A quit is the
    // program's, not the window's, and stays.
    bool quit = false;
    WindowEvent stale;
    while (Platform_NextWindowEvent(&stale)) quit = quit || stale.msg == WindowMsg::Quit;
    // Reading the queue consumed the quit, so it is posted again. This waits until the queue is
    // empty, because the loop would otherwise read it back.
    if (quit) Platform_PostQuit();
}

void Window_Proc(const WindowEvent& e) {
    switch (e.msg) {
        case WindowMsg::Close:
            Win32_PostQuit();
            break;
        case WindowMsg::Size:
            OnSize(e.width, e.height);
            break;
        case WindowMsg::Activate:
            // The pause hook runs first, while g_WindowFocus still holds the old value. Input is
            // cleared on gaining activation as well as on losing it.
            if (!e.active && g_hooks.onPause) g_hooks.onPause();
            IO_Clear();
            g_WindowFocus = e.active;
            break;
        case WindowMsg::KeyDown:
            OnKey(e, true);
            break;
        case WindowMsg::KeyUp:
            OnKey(e, false);
            break;
        case WindowMsg::Char:
            IO_OnChar(e.unit);
            break;
        case WindowMsg::MouseMove:
            IO_OnMouseMove(e.x, e.y);
            break;
        case WindowMsg::MouseDown:
            ++g_WindowCaptureCount;
            IO_OnMouseDown(e.button, e.x, e.y);
            break;
        case WindowMsg::MouseUp:
            // A release whose press was not counted would take the count from 0 to -1; the clamp
            // keeps later presses counting from 0.
            if (--g_WindowCaptureCount <= 0) g_WindowCaptureCount = 0;
            IO_OnMouseUp(e.button, e.x, e.y);
            break;
        case WindowMsg::TouchDown:
            IO_OnTouchDown(e.device, e.x, e.y);
            break;
        case WindowMsg::TouchUp:
            IO_OnTouchUp(e.device, e.x, e.y);
            break;
        case WindowMsg::TouchMove:
            IO_OnTouchMove(e.device, e.x, e.y);
            break;
        case WindowMsg::Wheel: {
            bool handled = false;
            int mods = (Modifiers() & 3) | (Platform_IsKeyHeld(VK_KEY_CONTROL) ? 4 : 0) | e.buttons;
            if (e.delta > 0) IO_OnWheelUp(mods, e.x, e.y, &handled);
            else if (e.delta < 0) IO_OnWheelDown(mods, e.x, e.y, &handled);
            break;
        }
        case WindowMsg::DeviceChange:
            Gamepad_OnDeviceChange();
            break;
        default:
            break;
    }
}

void Window_BringToFront() { PlatformWindow_Raise(); }

// Without a window this is false, so the freeze option cannot hold up a run that has none.
bool Window_IsFrozen() {
    return g_Options.freezeWhenInactive && Window_Exists() && !PlatformWindow_HasFocus();
}

namespace {
bool (*s_dialogFilter)(const WindowEvent& e) = nullptr;
}  // namespace

void Window_SetDialogFilter(bool (*filter)(const WindowEvent& e)) { s_dialogFilter = filter; }

void Win32_ProcessMessages() {
    WindowEvent e;
    while (Platform_NextWindowEvent(&e)) {
        // Tested before the dialog filter, so an open dialog cannot swallow a quit. Events queued
        // behind it stay unread by this call.
        if (e.msg == WindowMsg::Quit) {
            g_quitReceived = true;
            GameRunning = false;
            if (g_hooks.onQuit) g_hooks.onQuit();
            return;
        }
        if (s_dialogFilter != nullptr && s_dialogFilter(e)) continue;
        Window_Proc(e);
    }
}

void Win32_PostQuit() { Platform_PostQuit(); }
// Stays true until Win32_ResetQuit; creating a new window does not clear it.
bool Win32_QuitReceived() { return g_quitReceived; }
void Win32_ResetQuit() { g_quitReceived = false; }

int Display_GetWidth() { return PlatformDisplay_GetWidth(); }
int Display_GetHeight() { return PlatformDisplay_GetHeight(); }
int Display_GetFrequency() { return PlatformDisplay_GetFrequency(); }

int Display_GetColourDepth() {
    int bits = PlatformDisplay_GetBitsPerPixel();
    // A 24-bit desktop (as X servers report one) stores 32-bit pixels.
    return bits == 24 ? 32 : bits;
}

bool Display_TestMode(int width, int height, int frequency, int bits) {
    return PlatformDisplay_HasMode(width, height, frequency, bits);
}

bool Display_SetMode(int width, int height, int frequency, int bits) {
    return PlatformDisplay_SetFullscreenMode(width, height, frequency, bits);
}

bool Display_SetSize(int width, int height) { return Display_SetMode(width, height, 0, 0); }
bool Display_SetFrequency(int frequency) { return Display_SetMode(0, 0, frequency, 0); }
bool Display_SetColourDepth(int bits) { return Display_SetMode(0, 0, 0, bits); }

int Display_GetMouseX() {
    int x, y;
    PlatformCursor_GetScreenPosition(&x, &y);
    return x;
}

int Display_GetMouseY() {
    int x, y;
    PlatformCursor_GetScreenPosition(&x, &y);
    return y;
}

void Display_SetMousePosition(int x, int y) {
    // The request is dropped, not postponed, while the window lacks focus, so a game in the
    // background does not move the user's cursor.
    if (g_WindowFocus) PlatformCursor_SetScreenPosition(x, y);
}

