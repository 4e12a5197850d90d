#pragma once
// A picture of the application surface with the part of the room its view
// shows (320 by 200, where the match's camera put it), so that window tests
// can look at room places: room pixels map to the picture's.

#include <algorithm>

#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/SurfacePixels.h"

namespace gametest {

struct ViewShot {
    Pixels p;
    double left = 0, top = 0, scale = 0;
    int X(double roomX) const { return static_cast<int>((roomX - left) * scale); }
    int Y(double roomY) const { return static_cast<int>((roomY - top) * scale); }
    // The room's columns from x0 to x1 that the view shows.
    double From(double x0) const { return std::max(x0, left); }
    double To(double x1) const { return std::min(x1, left + 320); }
    bool Shows(double x, double y, double margin) const {
        return x > left + margin && x < left + 320 - margin && y > top + margin && y < top + 200 - margin;
    }
};

inline ViewShot ReadView() {
    CInstance* self = System();
    ViewShot s{ReadSurface(g_ApplicationSurface), ksl::cameraLeft(self, self), ksl::cameraTop(self, self)};
    s.scale = s.p.width / 320.0;
    return s;
}

}  // namespace gametest
