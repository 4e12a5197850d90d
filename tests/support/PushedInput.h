#pragma once
// Input for tests that drive the real window: SDL events pushed into its
// queue, then pumped and taken over as the main loop does.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "IO/IO_Main.h"
#include "IO/Window_Main.h"
#include "platform/Window.h"

namespace pushed {

// Marks the mouse events a test pushes: the display's own pointer (moved by
// other tests' windows and warps on the same display) may still reach the
// window, and only pushed mouse events may count.
constexpr Uint32 kPushedMouse = 0x7E57;

inline int OnlyPushedMouse(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_MOUSEMOTION: return e->motion.which == kPushedMouse;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e->button.which == kPushedMouse;
        case SDL_MOUSEWHEEL: return e->wheel.which == kPushedMouse;
        default: return 1;
    }
}

// Once the window exists: other tests' windows on the same display move the
// focus around and the display's own pointer may lie over the window, so
// window events and the display's mouse events are dropped and the pointer
// is moved away; only pushed events count. Ends with the input state
// started afresh.
inline void StartInput() {
    SDL_EventState(SDL_WINDOWEVENT, SDL_IGNORE);
    SDL_SetEventFilter(OnlyPushedMouse, nullptr);
    SDL_WarpMouseGlobal(1279, 1023);
    for (int i = 0; i < 5; ++i) {
        Win32_ProcessMessages();
        SDL_Delay(5);
    }
    Platform_ResetKeyState();
    IO_Init();
    IO_Update();
}

inline Uint32 WindowId() { return SDL_GetWindowID(Platform_GetSDLWindow()); }

inline void Key(SDL_Scancode sc, SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

inline void Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = WindowId();
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

inline void WindowEvent(Uint8 which, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    e.window.event = which;
    e.window.data1 = a;
    e.window.data2 = b;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Motion to (x, y), a wheel turn of y, or `button` pressed or released at (x, y).
inline void Mouse(Uint32 type, int x, int y, Uint8 button = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = kPushedMouse;
        e.motion.x = x;
        e.motion.y = y;
    } else if (type == SDL_MOUSEWHEEL) {
        e.wheel.which = kPushedMouse;
        e.wheel.y = y;
    } else {
        e.button.which = kPushedMouse;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

}  // namespace pushed
