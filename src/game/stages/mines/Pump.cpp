// Pump: the rocking pump of the mines' centre room, drawn whole from the
// match frame counter: a dull red that pulses, a turning wheel, a head
// rocking 30 degrees either way and the rod end at the head's tip.
#include <cmath>

#include "GameCode.h"

using namespace ksl;

namespace {

constexpr double kRod = 70;                  // px from the head's pivot to the rod end
constexpr double kHeadY = 120, kRock = 30;   // px above the base, degrees either way
constexpr double kWheelX = 30, kWheelY = 81; // px left of and above the base

void DrawPart(CInstance* self, CInstance* other, double sprite, double frame, double x, double y,
              double angle, const Value& blend) {
    Call(kslFunc_draw_sprite_ext, self, other, sprite, frame, x, y, 1, 1, angle, blend, 1);
}

} // namespace

void ksl_Object_Pump_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double f = RealOf(obj::System, kslVar_frame);
    Set(self, kslVar_image_blend,
        Call(kslFunc_make_color_hsv, self, other, 0, 50 + 5 * std::cos(f / 10), 100 + 10 * std::sin(f / 10)));
    Call(kslFunc_draw_self, self, other);
    const Value blend = Get(self, kslVar_image_blend);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    DrawPart(self, other, spr::sPumpWheel, 0, x - kWheelX, y - kWheelY, -2 * f, blend);
    const double a = kRock * std::sin(f / 20);
    DrawPart(self, other, spr::sPumpHead, 0, x, y - kHeadY, a, blend);
    // The rod end runs five times through its frames as the head rocks
    // from level to its steepest.
    DrawPart(self, other, spr::sPumpEnd, 20 * std::fabs(a / kRock),
             x + Call(kslFunc_lengthdir_x, self, other, kRod, a).Real(),
             y - kHeadY + Call(kslFunc_lengthdir_y, self, other, kRod, a).Real(), a, blend);
}
