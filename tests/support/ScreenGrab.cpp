// Kept apart from the tests: Xlib's headers define names (None, Status)
// that GoogleTest's own use.
#include "support/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

// Defined here rather than in the header, so that code including the header stays free of Xlib.
// The pointer stays null when the display cannot be opened, which each method tests first.
struct ScreenGrab::Connection {
    Display* display = nullptr;
};

namespace {

// A window can close between two requests about it (the game ends while
// the test looks for it): the failed request then answers "nothing", where
// Xlib's default handler would end the test's whole process.
int ScreenGrab_IgnoreError(Display*, XErrorEvent*) { return 0; }

// Xlib has one error handler for the whole process, so this swaps it only for the lifetime of a
// local object and puts the earlier one back on each return path.
class ScreenGrab_QuietErrors {
public:
    ScreenGrab_QuietErrors() : previous_(XSetErrorHandler(ScreenGrab_IgnoreError)) {}
    ~ScreenGrab_QuietErrors() { XSetErrorHandler(previous_); }

private:
    int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace

ScreenGrab::ScreenGrab() : connection_(new Connection{XOpenDisplay(nullptr)}) {}

ScreenGrab::~ScreenGrab() {
    if (connection_->display) XCloseDisplay(connection_->display);
}

bool ScreenGrab::Open() const { return connection_->display != nullptr; }

std::vector<uint32_t> ScreenGrab::Grab(int x, int y, int width, int height) const {
    std::vector<uint32_t> pixels;
    Display* d = connection_->display;
    if (!d || width <= 0 || height <= 0) return pixels;
    const ScreenGrab_QuietErrors quiet;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        // The top byte is not colour, so it is forced to opaque: a pixel read as 0x00123456 is
        // stored as 0xFF123456.
        for (int col = 0; col < width; ++col) pixels.push_back(0xFF000000u | (XGetPixel(image, col, row) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return pixels;
}

bool ScreenGrab::WindowOf(int pid, int* x, int* y, int* width, int* height) const {
    Display* d = connection_->display;
    if (!d) return false;
    const ScreenGrab_QuietErrors quiet;
    // True means the atom is looked up but not created. Zero says that nothing on this server has
    // used the name yet, so no window can carry the property.
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == 0) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* value = nullptr;
        // The call also succeeds for a window without the property, and value then stays null.
        if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &value) == 0 &&
            value != nullptr) {
            XWindowAttributes a;
            // Xlib hands over format 32 items as unsigned long, even where that is 64 bits wide,
            // hence the cast.
            found = items == 1 && format == 32 && *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid) &&
                    XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable;
            if (found) {
                Window child = 0;
                // Maps the window's own origin to root coordinates, which are the ones Grab takes.
                found = XTranslateCoordinates(d, children[i], root, 0, 0, x, y, &child);
                *width = a.width;
                *height = a.height;
            }
        }
        if (value) XFree(value);
    }
    if (children) XFree(children);
    return found;
}
