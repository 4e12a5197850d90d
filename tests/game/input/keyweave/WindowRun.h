#pragma once
// Runs of the game in a window (under the tests' display) driven step by
// step, and clicks at room positions pushed through SDL.

#include <functional>
#include <map>
#include <string>

#include "Graphics/Graphics_Window.h"
#include "game/GameRun.h"
#include "support/PushedInput.h"

namespace keyweavetest {

// What runs after each step, in the order given.
using Script = std::multimap<int, std::function<void()>>;

inline gametest::Run RunWindowed(const std::string& scenario, const Script& at,
                                 std::function<void()> start = {}) {
    return gametest::RunGame(
        scenario, std::move(start),
        [&at](const sim::SimStep& s) {
            auto [first, last] = at.equal_range(s.step);
            for (auto it = first; it != last; ++it) it->second();
        },
        {.window = true});
}

// The window point that the current room's view shows at (x, y).
inline void WindowPoint(int x, int y, int* wx, int* wy) {
    int x0, y0, x1, y1;
    Window_WindowToRoom(0, 0, &x0, &y0);
    Window_WindowToRoom(1000, 1000, &x1, &y1);
    *wx = static_cast<int>((x - x0) * 1000.0 / (x1 - x0) + 0.5);
    *wy = static_cast<int>((y - y0) * 1000.0 / (y1 - y0) + 0.5);
}

// The left button pressed (down) or let go over a room position.
inline void Click(int x, int y, bool down) {
    int wx, wy;
    WindowPoint(x, y, &wx, &wy);
    pushed::Mouse(SDL_MOUSEMOTION, wx, wy);
    pushed::Mouse(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, wx, wy, SDL_BUTTON_LEFT);
}

// A standard pad of SDL's virtual devices, its device index; `rumble`, when
// given, receives what reaches its motors. It opens in the game's input
// step two steps on.
inline int AttachPad(int (*rumble)(void*, Uint16 low, Uint16 high) = nullptr) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    desc.Rumble = rumble;
    return SDL_JoystickAttachVirtualEx(&desc);
}

// The open pad of a device index.
inline SDL_Joystick* PadHandle(int index) {
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
}

}  // namespace keyweavetest
