// Sun: a glowing disc far behind the play field. A white disc is drawn once
// into its own surface, then three times as shimmering, turning, tinted
// halos about 400, 300 and 200 pixels across; it sinks a little as it
// moves away from the room's middle. The camera shifts it as the parallax
// scenery it is.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"
#include "presentation/DrawingEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kDisc = 200;  // the surface's size

// A white disc on a clear surface: only the alpha channel is written over
// the white, clear surround.
void MakeDisc(CInstance* self, CInstance* other) {
    const Value canvas = Call(kslFunc_surface_create, self, other, kDisc, kDisc);
    Set(self, kslVar_canvas, canvas);
    const bool target = Call(kslFunc_surface_set_target, self, other, canvas).True();
    Call(kslFunc_draw_clear_alpha, self, other, kWhite, 0);
    Call(kslFunc_draw_set_color_write_enable, self, other, 0, 0, 0, 1);
    Call(kslFunc_draw_set_colour, self, other, -1);
    Call(kslFunc_draw_ellipse, self, other, 0, 0, kDisc, kDisc, 0);
    Call(kslFunc_draw_set_color_write_enable, self, other, 1, 1, 1, 1);
    if (target) Call(kslFunc_surface_reset_target, self, other);
}

}  // namespace

void ksl_Object_Sun_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_canvas, -1);
    Call(kslFunc_event_inherited, self, other);
}

void ksl_Object_Sun_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    const double w = Real(self, kslVar_room_width);
    Set(self, kslVar_y, Real(self, kslVar_ystart) + (std::fabs(Real(self, kslVar_x) - w / 2) * 64 / w) / 2);
}

void ksl_Object_Sun_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!surfaceExistsIn(self, other, kslVar_canvas)) MakeDisc(self, other);
    const double t = RealOf(obj::System, kslVar_frame);
    constexpr double q = 0.2;
    const double bright = std::clamp((1 - q) + std::sin(t / 100) * q, 1 - 2 * q, 1.0);
    const double canvas = Real(self, kslVar_canvas), x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    for (double i = 4; i >= 2; --i) {
        const double colour =
            Call(kslFunc_make_color_hsv, self, other, 20 * std::sin(t / 70 * i), 100, 255 * bright - 5 * i).Real();
        draw_surface_center_ext(self, other, canvas, x, y, i * 0.5 + 0.025 * std::fabs(std::sin(t / 30)),
                                i * 0.5 + 0.025 * std::fabs(std::cos(t / 30)), 10 * std::sin(t / 60) * i / 2, colour,
                                1);
    }
}

void ksl_Object_Sun_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    freeSurfaceIn(self, other, kslVar_canvas);
}

// Room End.
void ksl_Object_Sun_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    freeSurfaceIn(self, other, kslVar_canvas);
}

// Game End.
void ksl_Object_Sun_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    freeSurfaceIn(self, other, kslVar_canvas);
}
