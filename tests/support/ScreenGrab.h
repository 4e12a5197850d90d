#pragma once
// What the X server shows in a rectangle of the screen: the window of a
// game run in the test's process or of another process, as a person sees it.

#include <cstdint>
#include <memory>
#include <vector>

class ScreenGrab {
public:
    ScreenGrab();  // the display named by DISPLAY
    ~ScreenGrab();
    bool Open() const;
    // Opaque pixels as 0xAARRGGBB, rows top to bottom; none when the
    // rectangle cannot be read.
    std::vector<uint32_t> Grab(int x, int y, int width, int height) const;
    // The screen rectangle of a shown top-level window of process `pid`
    // (its _NET_WM_PID); false while it has none.
    bool WindowOf(int pid, int* x, int* y, int* width, int* height) const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};
