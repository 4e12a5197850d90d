/*
 * Keeps one SDL window and turns SDL's event queue into window messages that the caller pulls one
 * at a time with Platform_NextWindowEvent. Platform_InitVideo has to succeed before events, cursor
 * or clipboard do anything; PlatformWindow_Create calls it itself. Translating an event also
 * updates file-wide state: the held keys, the Num Lock flag, the touch devices and a small queue
 * of typed characters, which is emptied before the next SDL event is taken. The remaining
 * functions are thin calls on the window, its display, the cursor and the clipboard, with fallback
 * answers when there is no window or video.
 */
#include "platform/Window.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Keys.h"

namespace {

SDL_Window* g_window = nullptr;
bool g_videoStarted = false;

// Held keys by sided virtual key, kept from the messages taken off the
// queue (so that pushed events count as the system's own).
bool g_held[256];
bool g_numLock = false;

// Units of one text-input event still to be handed out one by one.
uint16_t g_pendingUnits[64];
// Units from g_pendingNext up to g_pendingCount are still unread; the two being equal means the
// queue is empty.
int g_pendingCount = 0;
int g_pendingNext = 0;

// Created on first use by PlatformCursor_Set and kept until Platform_QuitVideo frees them.
SDL_Cursor* g_cursors[PLATFORM_CURSOR_COUNT];
int g_cursor = PLATFORM_CURSOR_ARROW;

// Indexed by cursor number, so the order must follow the PLATFORM_CURSOR_ constants. Entries 7 and
// 12 show the plain arrow, like entry 0.
constexpr SDL_SystemCursor kSystemCursors[PLATFORM_CURSOR_COUNT] = {
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_SIZENWSE,
    SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_WAIT,
    SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,        SDL_SYSTEM_CURSOR_WAITARROW,
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_SIZEALL,
};

// The display the window is on. Without a window, or when SDL answers with a negative error, the
// first display stands in, so callers always get an index they can pass on.
int DisplayIndex() {
    int d = g_window ? SDL_GetWindowDisplayIndex(g_window) : 0;
    return d < 0 ? 0 : d;
}

// Virtual keys outside 1 to 255 are ignored, which keeps the write inside g_held.
void SetHeld(int vk, bool held) {
    if (vk > 0 && vk < 256) g_held[vk] = held;
}

// Splits UTF-8 text into UTF-16 units for the character messages.
void QueueText(const char* text) {
    g_pendingCount = g_pendingNext = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // One pass can add two units, so a pass that starts at 61 ends at 63, still within the 64
    // slots. Text beyond that is dropped.
    while (*p && g_pendingCount < 62) {
        uint32_t c = *p++;
        // The lead byte tells how many continuation bytes follow, and the mask then strips its
        // length bits: 0xE2 gives more = 2 and keeps 0xE2 & 0x0F = 2.
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more) c &= (0x3F >> more);
        // Stops at the first byte that is not a continuation byte, including the terminating zero,
        // so a truncated sequence never reads past the end of the text.
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
        if (more) continue;  // cut short: drop the broken sequence
        if (c >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair. For U+1F600 the rest is 0xF600: its
            // upper bits 0x3D give 0xD83D, its lower ten bits 0x200 give 0xDE00.
            c -= 0x10000;
            g_pendingUnits[g_pendingCount++] = static_cast<uint16_t>(0xD800 + (c >> 10));
            g_pendingUnits[g_pendingCount++] = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
        } else {
            g_pendingUnits[g_pendingCount++] = static_cast<uint16_t>(c);
        }
    }
}

// Keys that type a control character as well (Windows sends them one).
uint16_t ControlCharOf(int vk) {
    switch (vk) {
        case VK_KEY_BACK: return 8;
        case VK_KEY_TAB: return 9;
        case VK_KEY_RETURN: return 13;
        case VK_KEY_ESCAPE: return 27;
        default: return 0;
    }
}

// SDL numbers the middle button 2 and the right one 3; here right is 2 and middle is 3. Other
// buttons give 0, which makes Translate drop the event.
int MouseButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        default: return 0;
    }
}

// One SDL event as a window message; false for events that have none.
// Fingers on a touch screen become pointer devices 1 to 9 (device 0 is the
// mouse), each kept from its touch to its lift.
constexpr int kTouchDevices = 10;
// An entry means something only while g_fingerDown of the same index is true; after a lift the old
// id stays behind.
SDL_FingerID g_fingers[kTouchDevices];
bool g_fingerDown[kTouchDevices];

// Looks for the device already holding this finger, and only a new touch may claim a free one,
// lowest number first. With fingers on 1 and 2, lifting the first frees device 1, and the next
// touch takes it while the other finger stays 2.
bool TranslateFinger(const SDL_Event& e, WindowEvent* out) {
    int device = 0;
    for (int d = 1; d < kTouchDevices && device == 0; ++d)
        if (g_fingerDown[d] && g_fingers[d] == e.tfinger.fingerId) device = d;
    if (e.type == SDL_FINGERDOWN && device == 0) {
        for (int d = 1; d < kTouchDevices && device == 0; ++d)
            if (!g_fingerDown[d]) device = d;
        if (device == 0) return false;   // more fingers than devices
        g_fingerDown[device] = true;
        g_fingers[device] = e.tfinger.fingerId;
    }
    // Movement or lift of a finger that never got a device is dropped here.
    if (device == 0) return false;
    int width = 0, height = 0;
    if (g_window != nullptr) SDL_GetWindowSize(g_window, &width, &height);
    out->device = device;
    // SDL gives touch positions as fractions of the window, so 0.5 in a window 1280 wide becomes
    // 640. With no window the size stays 0 and so does the position.
    out->x = static_cast<int>(e.tfinger.x * static_cast<float>(width));
    out->y = static_cast<int>(e.tfinger.y * static_cast<float>(height));
    // Freed only after out->device is filled in, so the lift message still carries the finger's
    // number.
    if (e.type == SDL_FINGERUP) g_fingerDown[device] = false;
    out->msg = e.type == SDL_FINGERDOWN ? WindowMsg::TouchDown
               : e.type == SDL_FINGERUP ? WindowMsg::TouchUp
                                        : WindowMsg::TouchMove;
    return true;
}

// Clears the message first, so fields a case doesn't set keep their defaults. A false return can
// still have changed state: text input only fills the pending queue, and the caller must look
// there before polling again.
bool Translate(const SDL_Event& e, WindowEvent* out) {
    *out = WindowEvent{};
    switch (e.type) {
        case SDL_QUIT:
            out->msg = WindowMsg::Quit;
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            KeyTranslation t = Keys_Translate(e.key.keysym.scancode, e.key.keysym.sym, g_numLock);
            if (t.vk == 0) return false;
            // Flips on the first press only; auto-repeat would otherwise toggle it back and forth
            // while the key is held. The key itself is translated with the value from before the
            // flip.
            if (t.vk == VK_KEY_NUMLOCK && down && !e.key.repeat) g_numLock = !g_numLock;
            // Must come before out->alt is worked out, so that pressing Alt reports alt as true
            // and releasing the last Alt reports false.
            SetHeld(t.sidedVk, down);
            out->msg = down ? WindowMsg::KeyDown : WindowMsg::KeyUp;
            out->key = t.vk;
            out->extended = t.extended;
            out->repeat = down && e.key.repeat != 0;
            out->alt = g_held[VK_KEY_LMENU] || g_held[VK_KEY_RMENU];
            if (down) {
                // The key-down message is returned first and the character follows on the next
                // call. Overwriting slot 0 loses nothing, because Platform_NextWindowEvent
                // translates an event only once the queue has been drained.
                if (uint16_t c = ControlCharOf(t.vk)) {
                    g_pendingUnits[0] = c;
                    g_pendingCount = 1;
                    g_pendingNext = 0;
                }
            }
            return true;
        }
        case SDL_TEXTINPUT:
            QueueText(e.text.text);
            return false;
        case SDL_MOUSEMOTION:
            out->msg = WindowMsg::MouseMove;
            out->x = e.motion.x;
            out->y = e.motion.y;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out->button = MouseButtonOf(e.button.button);
            if (out->button == 0) return false;
            out->msg = e.type == SDL_MOUSEBUTTONDOWN ? WindowMsg::MouseDown : WindowMsg::MouseUp;
            out->x = e.button.x;
            out->y = e.button.y;
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return TranslateFinger(e, out);
        case SDL_MOUSEWHEEL: {
            // A flipped direction means SDL reports the scroll with its sign reversed, so it is
            // turned back. Two steps up give a delta of 240. Purely horizontal scrolling has dy 0
            // and sends no message.
            int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (dy == 0) return false;
            out->msg = WindowMsg::Wheel;
            out->delta = dy * 120;
            // The position here is in screen coordinates, unlike mouse motion and buttons, which
            // are relative to the window.
            Uint32 state = SDL_GetGlobalMouseState(&out->x, &out->y);
            if (state & SDL_BUTTON_LMASK) out->buttons |= 8;
            if (state & SDL_BUTTON_RMASK) out->buttons |= 16;
            if (state & SDL_BUTTON_MMASK) out->buttons |= 32;
            return true;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: out->msg = WindowMsg::Close; return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out->msg = WindowMsg::Activate;
                    out->active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    // Keys released while another window has the focus send no key-up here, so
                    // without this they would count as held for good.
                    if (!out->active) std::memset(g_held, 0, sizeof g_held);
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out->msg = WindowMsg::Size;
                    out->width = e.window.data1;
                    out->height = e.window.data2;
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED: out->msg = WindowMsg::Minimized; return true;
                case SDL_WINDOWEVENT_SHOWN: out->msg = WindowMsg::Shown; return true;
                case SDL_WINDOWEVENT_HIDDEN: out->msg = WindowMsg::Hidden; return true;
                default: return false;
            }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
            out->msg = WindowMsg::DeviceChange;
            return true;
        default:
            return false;
    }
}

// Losing the X server (it ended, the connection broke): Xlib's own
// handler would exit at once, under the audio device's mixer and OpenAL's
// exit handler. The engine's handler closes what it must first; the
// program then ends with a failure status, never returning to Xlib.
void (*g_displayLost)() = nullptr;

// Flushes standard output files by hand because _exit runs no exit handlers and writes out no
// buffers. The engine's handler, if one is set, runs before that flush so that what it writes is
// kept too.
int OnDisplayConnectionLost(void* /*display*/) {
    std::fprintf(stderr, "The connection to the display was lost; the game ends.\n");
    std::fflush(stderr);
    if (g_displayLost) g_displayLost();
    std::fflush(nullptr);
    _exit(1);
}

// SDL loads Xlib itself: its handler is set through the copy SDL loaded.
void WatchDisplayConnection() {
    // The driver's name is known only once video has started, so this runs after
    // SDL_InitSubSystem. Under Wayland or any other driver there is no Xlib connection to watch.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    // RTLD_NOLOAD yields a handle only if the library is already in the process; it never loads a
    // second one. The handle stays open, which keeps the library in place.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using IOErrorHandler = int (*)(void*);
    auto setHandler = reinterpret_cast<IOErrorHandler (*)(IOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler != nullptr) setHandler(OnDisplayConnectionLost);
}

// An environment variable's text; null when it is unset or empty.
const char* Named(const char* variable) {
    const char* text = std::getenv(variable);
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// The video drivers of the displays the environment names. Left to
// itself, SDL falls back to its off-screen or dummy driver when no display
// opens, and the game runs where no one sees it. A driver that the user
// names in SDL_VIDEODRIVER is taken as asked. False, with what is missing,
// when no display is named.
bool ChooseDisplayDriver(std::string* missing) {
    if (Named("SDL_VIDEODRIVER") != nullptr) return true;
    std::string drivers;
    if (Named("DISPLAY") != nullptr) drivers = "x11";
    if (Named("WAYLAND_DISPLAY") != nullptr) drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) {
        *missing = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return true;
}

// What could not be opened, as the environment names it.
std::string Unopened() {
    std::string names;
    auto add = [&names](const char* variable) {
        if (const char* text = Named(variable)) names += (names.empty() ? "" : ", ") + std::string(variable) + "=" + text;
    };
    if (Named("SDL_VIDEODRIVER") != nullptr) {
        add("SDL_VIDEODRIVER");
    } else {
        add("DISPLAY");
        add("WAYLAND_DISPLAY");
    }
    return "the display could not be opened (" + names + ": " + SDL_GetError() + ")";
}

}  // namespace

void Platform_SetDisplayLostHandler(void (*handler)()) { g_displayLost = handler; }

// Calls after a success return true at once. The started flag is set only at the end, so a failed
// start can be tried again. The reason goes to missing, which may be null.
bool Platform_InitVideo(std::string* missing) {
    if (g_videoStarted) return true;
    std::string why;
    if (!ChooseDisplayDriver(&why)) {
        if (missing != nullptr) *missing = why;
        return false;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the window is the engine's decision, not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (missing != nullptr) *missing = Unopened();
        return false;
    }
    WatchDisplayConnection();
    g_videoStarted = true;
    // The starting value comes from SDL; from here on the flag follows Num Lock presses and
    // Platform_SetNumLock.
    g_numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    return true;
}

// Window and cursors belong to the video subsystem and go before it shuts down. Cleared cursor
// pointers let PlatformCursor_Set create them anew if video is started again.
void Platform_QuitVideo() {
    if (!g_videoStarted) return;
    PlatformWindow_Destroy();
    for (SDL_Cursor*& c : g_cursors) {
        if (c) SDL_FreeCursor(c);
        c = nullptr;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_videoStarted = false;
}

// Replaces any earlier window, which is destroyed even if creating the new one then fails. The new
// window stays hidden until it is shown. Held keys and pending characters are cleared, so input
// meant for the old window doesn't carry over.
bool PlatformWindow_Create(int x, int y, int width, int height, unsigned style) {
    if (!Platform_InitVideo()) return false;
    PlatformWindow_Destroy();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style & WINDOW_BORDERLESS) flags |= SDL_WINDOW_BORDERLESS;
    if (style & WINDOW_RESIZABLE) flags |= SDL_WINDOW_RESIZABLE;
    if (style & WINDOW_FULLSCREEN) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    g_window = SDL_CreateWindow("", x, y, width, height, flags);
    if (!g_window) return false;
    SDL_StartTextInput();
    std::memset(g_held, 0, sizeof g_held);
    g_pendingCount = g_pendingNext = 0;
    return true;
}

void PlatformWindow_Destroy() {
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
}

SDL_Window* Platform_GetSDLWindow() { return g_window; }

void PlatformWindow_Show() {
    if (g_window) SDL_ShowWindow(g_window);
}

void PlatformWindow_Raise() {
    if (!g_window) return;
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
}

void PlatformWindow_TakeFocus() {
    if (!g_window) return;
    PlatformWindow_Raise();
    SDL_SetWindowInputFocus(g_window);
}

// A minimized window can still carry SDL's shown flag, hence the second test.
bool PlatformWindow_IsVisible() {
    return g_window && (SDL_GetWindowFlags(g_window) & SDL_WINDOW_SHOWN) &&
           !(SDL_GetWindowFlags(g_window) & SDL_WINDOW_MINIMIZED);
}

void PlatformWindow_SetTitle(const char* utf8) {
    if (g_window) SDL_SetWindowTitle(g_window, utf8 ? utf8 : "");
}

void PlatformWindow_GetPosition(int* x, int* y) {
    *x = *y = 0;
    if (g_window) SDL_GetWindowPosition(g_window, x, y);
}

void PlatformWindow_SetPosition(int x, int y) {
    if (g_window) SDL_SetWindowPosition(g_window, x, y);
}

bool PlatformWindow_GetClientSize(int* width, int* height) {
    *width = *height = 0;
    if (!g_window) return false;
    SDL_GetWindowSize(g_window, width, height);
    return true;
}

void PlatformWindow_SetClientSize(int width, int height) {
    if (g_window && width > 0 && height > 0) SDL_SetWindowSize(g_window, width, height);
}

void PlatformWindow_SetFullscreen(bool on) {
    if (g_window) SDL_SetWindowFullscreen(g_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Each side of 0 or less is open: limits of 640, 0, 0, 0 allow sizes from 640 by 1 up to 16384 by
// 16384.
void PlatformWindow_SetSizeLimits(int minW, int minH, int maxW, int maxH) {
    if (!g_window) return;
    SDL_SetWindowMinimumSize(g_window, minW > 0 ? minW : 1, minH > 0 ? minH : 1);
    // SDL takes 0 as "no limit" only for both at once; a large value does it per side.
    SDL_SetWindowMaximumSize(g_window, maxW > 0 ? maxW : 16384, maxH > 0 ? maxH : 16384);
}

bool PlatformWindow_HasFocus() {
    return g_window && SDL_GetKeyboardFocus() == g_window;
}

// Returns false when nothing is left to hand out. Events without a message are skipped inside the
// loop, so false never means just an ignored event. After text input, the loop comes round and
// returns the first queued character.
bool Platform_NextWindowEvent(WindowEvent* event) {
    if (!g_videoStarted) return false;
    for (;;) {
        // Typed text and control characters go out one unit per message.
        if (g_pendingNext < g_pendingCount) {
            *event = WindowEvent{};
            event->msg = WindowMsg::Char;
            event->unit = g_pendingUnits[g_pendingNext++];
            return true;
        }
        g_pendingCount = g_pendingNext = 0;
        SDL_Event e;
        if (SDL_PollEvent(&e) == 0) return false;
        if (Translate(e, event)) return true;
    }
}

// A negative time would turn into a huge unsigned one, so it counts as 0.
void PlatformDelayMs(int milliseconds) { SDL_Delay(milliseconds > 0 ? static_cast<Uint32>(milliseconds) : 0); }

// Goes to the back of SDL's queue, so events already waiting are delivered before the Quit
// message.
void Platform_PostQuit() {
    if (!g_videoStarted) return;
    SDL_Event e{};
    e.type = SDL_QUIT;
    e.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

// g_held is filled by sided key, so the plain Shift, Control and Alt codes are answered from their
// left and right keys.
bool Platform_IsKeyHeld(int vk) {
    switch (vk) {
        case VK_KEY_SHIFT: return g_held[VK_KEY_LSHIFT] || g_held[VK_KEY_RSHIFT];
        case VK_KEY_CONTROL: return g_held[VK_KEY_LCONTROL] || g_held[VK_KEY_RCONTROL];
        case VK_KEY_MENU: return g_held[VK_KEY_LMENU] || g_held[VK_KEY_RMENU];
        default: return vk > 0 && vk < 256 && g_held[vk];
    }
}

bool Platform_GetNumLock() { return g_numLock; }
// Changes only this file's flag, which steers how later keys are translated, not the keyboard's
// own state.
void Platform_SetNumLock(bool on) { g_numLock = on; }

// A key still physically down counts as released until its next key-down message, auto-repeat
// included. Num Lock is left alone.
void Platform_ResetKeyState() {
    std::memset(g_held, 0, sizeof g_held);
    g_pendingCount = g_pendingNext = 0;
}

bool PlatformDisplay_GetDpi(float* horizontal, float* vertical) {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetDisplayDPI(DisplayIndex(), nullptr, horizontal, vertical) == 0;
}

int PlatformDisplay_GetWidth() {
    SDL_DisplayMode m;
    return SDL_GetDesktopDisplayMode(DisplayIndex(), &m) == 0 ? m.w : 0;
}

int PlatformDisplay_GetHeight() {
    SDL_DisplayMode m;
    return SDL_GetDesktopDisplayMode(DisplayIndex(), &m) == 0 ? m.h : 0;
}

// Returns -1 on failure, where width and height return 0. A display that doesn't report its rate
// gives 0 in SDL, answered here as 60.
int PlatformDisplay_GetFrequency() {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(DisplayIndex(), &m) != 0) return -1;
    return m.refresh_rate > 0 ? m.refresh_rate : 60;
}

int PlatformDisplay_GetBitsPerPixel() {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(DisplayIndex(), &m) != 0) return -1;
    return static_cast<int>(SDL_BITSPERPIXEL(m.format));
}

// A value of 0 or less matches anything. A mode with an unknown refresh rate (0) passes for any
// frequency asked for. If the mode count is a negative error, the loop doesn't run and the answer
// is false.
bool PlatformDisplay_HasMode(int width, int height, int frequency, int bits) {
    int d = DisplayIndex();
    int n = SDL_GetNumDisplayModes(d);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(d, i, &m) != 0) continue;
        int b = static_cast<int>(SDL_BITSPERPIXEL(m.format));
        if (b == 24) b = 32;  // 24 bits of colour in a 32-bit pixel
        if ((width <= 0 || m.w == width) && (height <= 0 || m.h == height) &&
            (frequency <= 0 || m.refresh_rate == frequency || m.refresh_rate == 0) &&
            (bits <= 0 || b == bits))
            return true;
    }
    return false;
}

bool PlatformDisplay_SetFullscreenMode(int width, int height, int frequency, int bits) {
    if (!g_window || !PlatformDisplay_HasMode(width, height, frequency, bits)) return false;
    SDL_DisplayMode m;
    // Starts from the desktop mode, so values not asked for, and the pixel format, stay as the
    // desktop has them; bits only takes part in the check above.
    if (SDL_GetDesktopDisplayMode(DisplayIndex(), &m) != 0) return false;
    if (width > 0) m.w = width;
    if (height > 0) m.h = height;
    if (frequency > 0) m.refresh_rate = frequency;
    return SDL_SetWindowDisplayMode(g_window, &m) == 0;
}

// Fills at most max entries but returns the number of displays, which can be larger, so callers
// must not read past max. Each entry is left, top, right, bottom: x 1920 and width 1280 give a
// right edge of 3200. A display that can't be queried gets four zeros.
int PlatformDisplay_GetWorkAreas(int (*areas)[4], int max) {
    if (!g_videoStarted) return 0;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n && i < max; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) != 0) r = SDL_Rect{0, 0, 0, 0};
        areas[i][0] = r.x;
        areas[i][1] = r.y;
        areas[i][2] = r.x + r.w;
        areas[i][3] = r.y + r.h;
    }
    return n < 0 ? 0 : n;
}

void PlatformCursor_GetScreenPosition(int* x, int* y) {
    *x = *y = 0;
    if (g_videoStarted) SDL_GetGlobalMouseState(x, y);
}

void PlatformCursor_SetScreenPosition(int x, int y) {
    if (g_videoStarted) SDL_WarpMouseGlobal(x, y);
}

void PlatformCursor_Set(int cursor) {
    if (cursor < PLATFORM_CURSOR_NONE || cursor >= PLATFORM_CURSOR_COUNT) return;
    // Remembered even before video starts, so PlatformCursor_Get reports the choice although
    // nothing is shown yet.
    g_cursor = cursor;
    if (!g_videoStarted) return;
    if (cursor == PLATFORM_CURSOR_NONE) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // If SDL can't create the shape, the previous one stays in use. The cursor is made visible
    // either way, which undoes an earlier PLATFORM_CURSOR_NONE.
    if (!g_cursors[cursor]) g_cursors[cursor] = SDL_CreateSystemCursor(kSystemCursors[cursor]);
    if (g_cursors[cursor]) SDL_SetCursor(g_cursors[cursor]);
    SDL_ShowCursor(SDL_ENABLE);
}

int PlatformCursor_Get() { return g_cursor; }

bool PlatformClipboard_HasText() {
    return g_videoStarted && SDL_HasClipboardText() == SDL_TRUE;
}

// SDL hands over its own allocation, so the text is copied and then released with SDL_free.
// Without video the result is empty.
std::string PlatformClipboard_GetText() {
    std::string out;
    if (!g_videoStarted) return out;
    char* text = SDL_GetClipboardText();
    if (text) out = text;
    SDL_free(text);
    return out;
}

void PlatformClipboard_SetText(const char* utf8) {
    if (g_videoStarted) SDL_SetClipboardText(utf8 ? utf8 : "");
}

// Lower nice values mean more processor time. A refusal, such as raising priority without the
// privilege, is ignored and leaves the thread as it was.
void Platform_SetPriority(int niceValue) {
    // On Linux each thread has its own nice value: set the calling one.
    pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceValue);
}
