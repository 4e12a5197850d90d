// Kept apart from the tests: Xlib's headers define names (None, Status)
// that GoogleTest's own use.
#include "support/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct ScreenGrab::Connection {
    Display* display = nullptr;
};

ScreenGrab::ScreenGrab() : connection_(new Connection{XOpenDisplay(nullptr)}) {}

ScreenGrab::~ScreenGrab() {
    if (connection_->display) XCloseDisplay(connection_->display);
}

bool ScreenGrab::Open() const { return connection_->display != nullptr; }

std::vector<uint32_t> ScreenGrab::Grab(int x, int y, int width, int height) const {
    std::vector<uint32_t> pixels;
    Display* d = connection_->display;
    if (!d || width <= 0 || height <= 0) return pixels;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) pixels.push_back(0xFF000000u | (XGetPixel(image, col, row) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return pixels;
}
