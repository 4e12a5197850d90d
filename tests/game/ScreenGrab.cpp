// Kept apart from the tests: Xlib's headers define names (None, Status)
// that GoogleTest's own use.
#include "game/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace gametest {

// Holds one display connection from constructor to destructor, through which each grab copies a
// rectangle of the root window, so x and y are screen coordinates.
struct ScreenGrab::Connection {
    Display* display = nullptr;
};

ScreenGrab::ScreenGrab() : connection_(new Connection{XOpenDisplay(nullptr)}) {}

ScreenGrab::~ScreenGrab() {
    if (connection_->display) XCloseDisplay(connection_->display);
}

bool ScreenGrab::Open() const { return connection_->display != nullptr; }

Shot ScreenGrab::Grab(int x, int y, int width, int height) const {
    Shot shot;
    Display* d = connection_->display;
    if (!d || width <= 0 || height <= 0) return shot;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return shot;
    // Set only once the image is there, so a failed grab stays 0 by 0 with no pixels.
    shot.width = width;
    shot.height = height;
    shot.rgb.reserve(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        // Pixel (col, row) lands at row * width + col; the mask drops bits above the colour,
        // 0xFF102030 becoming 0x102030.
        for (int col = 0; col < width; ++col) shot.rgb.push_back(XGetPixel(image, col, row) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return shot;
}

}  // namespace gametest
