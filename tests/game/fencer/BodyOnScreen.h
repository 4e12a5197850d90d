#pragma once
// What a window shows of a fencer's body: a scenario run in a window, the
// application surface read back, where room points land on it, and the
// room pixels around the body compared with the body's mask as drawn, or
// as it would be drawn facing the other way.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Platform/MemoryManager.h"
#include "game/GameRun.h"
#include "match/GeneralUtilities.h"

namespace gametest {

// Runs the scenario in a window without the background grain, which lights
// the whole view faintly; `step` runs after each step.
inline Run RunInWindow(const sim::Scenario& scenario, std::function<void(const sim::SimStep&)> step) {
    auto withoutGrain = [] { ksl::kill(System(), System(), obj::BackgroundObject); };
    return RunGame(scenario, withoutGrain, std::move(step), {.window = true});
}

// The application surface as the last frame left it: width x height
// pixels, blue, green, red, alpha.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    enum Shade { kNone, kDark, kBright };
    // Whether the point shows a shade of the colour (the scripts' 0xBBGGRR):
    // each channel the colour's scaled by the pixel's brightest, within 10;
    // dark (the body's outline) below a quarter of full.
    Shade ShadeOf(double colour, double x, double y) const {
        const uint32_t* at = At(x, y);
        if (!at) return kNone;
        const uint32_t p = *at;
        const int seen[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
        const uint32_t c = static_cast<uint32_t>(colour);
        const int tint[3] = {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
        const int brightest = std::max({seen[0], seen[1], seen[2]}), full = std::max({tint[0], tint[1], tint[2]});
        if (brightest < 8 || full == 0) return kNone;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(seen[i] - tint[i] * brightest / full) > 10) return kNone;
        }
        return brightest < 64 ? kDark : kBright;
    }
    // Whether the point shows anything but the black of the room.
    bool Lit(double x, double y) const {
        const uint32_t* at = At(x, y);
        return at && (*at & 0xFFFFFF) != 0;
    }

private:
    // The pixel under the point; null outside the frame or when nothing
    // was read back.
    const uint32_t* At(double x, double y) const {
        const int px = static_cast<int>(x), py = static_cast<int>(y);
        if (px < 0 || py < 0 || px >= width || py >= height || pixels.empty()) return nullptr;
        return &pixels[static_cast<size_t>(py) * width + px];
    }
};

inline Frame ReadApplicationSurface() {
    Frame frame;
    const double surface = g_ApplicationSurface;
    frame.width = Builtin("surface_get_width", surface).Int();
    frame.height = Builtin("surface_get_height", surface).Int();
    Builtin("surface_set_target", surface);
    int w = frame.width, h = frame.height;
    uint32_t* p = Graphics_ReadScreen(frame.width, frame.height, 0, 0, &w, &h);
    Builtin("surface_reset_target");
    if (p && w == frame.width && h == frame.height) frame.pixels.assign(p, p + w * h);
    MemFree(p);
    return frame;
}

// Where room points land on the application surface: the room is drawn
// through view 0, scaled from the view to its port and from the ports to
// the surface.
struct RoomOnSurface {
    double sx, sy, left, top;
    double X(double x) const { return left + x * sx; }
    double Y(double y) const { return top + y * sy; }
};

inline RoomOnSurface ViewOnSurface() {
    const RoomView& view = RunningRoom->views[0];
    const double sx = view.wport / view.wview * g_ViewScaleX, sy = view.hport / view.hview * g_ViewScaleY;
    return {sx, sy, view.xport * g_ViewScaleX - view.xview * sx, view.yport * g_ViewScaleY - view.yview * sy};
}

// Room pixels around the body, above the floor and off the level's blocks
// and platforms: those in the body's mask, those the frame shows in the
// body's colour (its image_blend; not the sword it draws over itself), as
// its bright fill or its dark outline, and both. The view's scaling puts
// the outline's samples either side of the mask's edge.
struct Overlap {
    int mask = 0, inked = 0, bright = 0, brightInMask = 0, inkedInMask = 0;
    double Inside() const { return bright ? double(brightInMask) / bright : 0; }  // fill inside the mask
    double Covered() const { return mask ? double(inkedInMask) / mask : 0; }      // mask pixels drawn
};

inline Overlap Compare(const Frame& frame, CInstance* body, int floorTop = 150) {
    const RoomOnSurface on = ViewOnSurface();
    const double colour = ksl::Real(body, kslVar_image_blend);
    Overlap o;
    constexpr int kAround = 60;
    for (int y = static_cast<int>(body->y) - kAround; y < floorTop - 2; ++y) {
        for (int x = static_cast<int>(body->x) - kAround; x <= static_cast<int>(body->x) + kAround; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (Builtin("collision_point", px, py, obj::Block, 1, 0).Real() != ksl::kNoone ||
                Builtin("collision_point", px, py, obj::PassThroughBlock, 1, 0).Real() != ksl::kNoone) {
                continue;
            }
            const bool mask = Builtin("collision_point", px, py, ksl::Id(body), 1, 0).Real() != ksl::kNoone;
            const Frame::Shade shade = frame.ShadeOf(colour, on.X(px), on.Y(py));
            o.mask += mask;
            o.inked += shade != Frame::kNone;
            o.bright += shade == Frame::kBright;
            o.brightInMask += mask && shade == Frame::kBright;
            o.inkedInMask += mask && shade != Frame::kNone;
        }
    }
    return o;
}

// A fencer's body (its flesh) as the frame shows it, down to where it
// stands; nothing when it has none.
inline Overlap DrawnBody(const Frame& frame, CInstance* fencer) {
    CInstance* body = Instance_FindById(ksl::Int(ksl::Real(fencer, kslVar_flesh)));
    return body ? Compare(frame, body, static_cast<int>(body->y) + 2) : Overlap{};
}

// The body as shown, and turned the other way.
struct Facings {
    Overlap shown, turned;
};

inline Facings CompareFacings(const Frame& frame, CInstance* body, int floorTop = 150) {
    Facings f;
    const double scale = ksl::Real(body, kslVar_image_xscale);
    f.shown = Compare(frame, body, floorTop);
    ksl::Set(body, kslVar_image_xscale, -scale);
    f.turned = Compare(frame, body, floorTop);
    ksl::Set(body, kslVar_image_xscale, scale);
    return f;
}

}  // namespace gametest
