#pragma once
// What the X server shows in a rectangle of the screen: the window of a
// game run in the test's process or of another process, as a person sees it.

#include <cstdint>
#include <memory>
#include <vector>

namespace gametest {

struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, rows top to bottom
};

class ScreenGrab {
public:
    ScreenGrab();  // the display named by DISPLAY
    ~ScreenGrab();
    bool Open() const;
    Shot Grab(int x, int y, int width, int height) const;  // empty when it cannot be read

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

}  // namespace gametest
