/*
 * Both entry points look the stage up in one table, whose point number serves two paths, one for
 * the camera and one for the titles. The camera call clamps its path point to the room and eases
 * the view's centre towards it, so it has to be called repeatedly to arrive. The title call draws
 * the stage's sprite at the same point number of the other path. An unknown stage moves and draws
 * nothing.
 */
#include "menus/LevelSelectCameraAndTitles.h"

#include "fencer/Camera.h"
#include "stages/Levels.h"

namespace ksl {

namespace {

// A gap of 100 shrinks to 90, then 81, then 72.9, so the view slows as it nears its target.
constexpr double kEasing = 0.1;  // of the remaining distance, per call

// Each stage's point on the camera and title paths (not in level order)
// and its title.
struct Spot {
    int level;
    double point;
    int32_t title;
};
constexpr Spot kSpots[] = {{kCastle, 0, spr::sCastle}, {kMines, 1, spr::sMines}, {kWilds, 2, spr::sWilds}, {kSky, 3, spr::sClouds}};

const Spot* SpotOf(double level) {
    for (const Spot& s : kSpots) {
        if (Eq(level, s.level)) return &s;
    }
    return nullptr;
}

double PointOf(CInstance* self, CInstance* other, const CompiledNameCell& axis, double path, double point) {
    return Call(axis, self, other, path, point).Real();
}

// The spot's camera coordinate kept half a view inside the room.
double Target(CInstance* self, CInstance* other, const CompiledNameCell& axis, double point, double half,
              const CompiledNameCell& roomSize) {
    // In a room 1000 wide with half at 160, the result lies between 160 and 840.
    return Call(kslFunc_clamp, self, other, PointOf(self, other, axis, pth::pLevelSelectCamera, point), half,
                Real(self, roomSize) - half)
        .Real();
}

}  // namespace

void setCameraToSelectedLevel(CInstance* self, CInstance* other, double level, double) {
    ScriptTraceScope trace("ksl_Script_setCameraToSelectedLevel");
    const Spot* spot = SpotOf(level);
    if (!spot) {
        Value line("level not recognized ");
        line += Call(kslFunc_string, self, other, level);
        Call(kslFunc_show_debug_message, self, other, line);
        return;
    }
    const double x = Target(self, other, kslFunc_path_get_point_x, spot->point, 160, kslVar_room_width);
    const double y = Target(self, other, kslFunc_path_get_point_y, spot->point, 100, kslVar_room_height);
    const double cx = cameraCenterX(self, other);
    setCameraCenterX(self, other, cx + (x - cx) * kEasing);
    const double cy = cameraCenterY(self, other);
    setCameraCenterY(self, other, cy + (y - cy) * kEasing);
}

void drawLevelTitle(CInstance* self, CInstance* other, double level) {
    ScriptTraceScope trace("ksl_Script_drawLevelTitle");
    const Spot* spot = SpotOf(level);
    if (!spot) return;  // no stage, no title
    Call(kslFunc_draw_sprite, self, other, spot->title, 0,
         PointOf(self, other, kslFunc_path_get_point_x, pth::pLevelTitles, spot->point),
         PointOf(self, other, kslFunc_path_get_point_y, pth::pLevelTitles, spot->point));
}

}  // namespace ksl

KSL_SCRIPT(setCameraToSelectedLevel)
KSL_SCRIPT(drawLevelTitle)
