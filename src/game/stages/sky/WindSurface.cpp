// WindSurface: a wide band of wind texture that flows by itself. Each
// unpaused step small patches of the band are copied onto it slightly
// displaced, drifting to the right or, for a "swirly" band, every way. It
// follows the camera at 80 per cent of its movement, sticks to the top of
// the view and is drawn additively.
//
// Every step draws the random numbers of ten patches from the engine's one
// generator, which the match shares: at the lower detail setting only the
// first five are copied, so that two peers or a replay with different
// settings still take the same numbers.
#include "GameCode.h"
#include "Object/Event.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kWidth = 640, kHeight = 200;
constexpr double kPattern = 320;  // the background's width, tiled across the band
constexpr int kPatches = 10;
constexpr int kLowDetailPatches = 5;
constexpr double kLowDetail = 9001;

double Random(CInstance* self, CInstance* other, double lo, double hi) {
    return Call(kslFunc_random_range, self, other, lo, hi).Real();
}

}  // namespace

// Also run again when a surface was lost: both are made anew and the band
// starts from the plain pattern, as a "right" band.
void ksl_Object_WindSurface_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value canvas = Call(kslFunc_surface_create, self, other, kWidth, kHeight);
    Set(self, kslVar_canvas, canvas);
    Set(self, kslVar_canvasB, Call(kslFunc_surface_create, self, other, kWidth, kHeight));
    if (Call(kslFunc_surface_set_target, self, other, canvas).True()) {
        for (double i = 0; i < kWidth; i += kPattern) {
            Call(kslFunc_draw_background, self, other, bg::bWindSurface, i, 0);
        }
        Call(kslFunc_surface_reset_target, self, other);
    }
    Set(self, kslVar_type, Value("right"));
}

void ksl_Object_WindSurface_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    if (!surfaceExistsIn(self, other, kslVar_canvas) || !surfaceExistsIn(self, other, kslVar_canvasB)) {
        // The survivor of a lost pair is freed before both are made anew.
        Call(kslFunc_event_user, self, other, 15);
        Call(kslFunc_event_perform, self, other, EVENT_CREATE, 0);
    }
    const Value canvas = Get(self, kslVar_canvas), canvasB = Get(self, kslVar_canvasB);
    if (Call(kslFunc_surface_set_target, self, other, canvasB).True()) {
        Call(kslFunc_draw_surface, self, other, canvas, 0, 0);
        Call(kslFunc_surface_reset_target, self, other);
    }
    const bool target = Call(kslFunc_surface_set_target, self, other, canvas).True();
    const int copied = Eq(RealOf(obj::System, kslVar_detail), kLowDetail) ? kLowDetailPatches : kPatches;
    const bool right = Same(Get(self, kslVar_type), Value("right"));
    const double w = Call(kslFunc_surface_get_width, self, other, canvasB).Real();
    const double h = Call(kslFunc_surface_get_height, self, other, canvasB).Real();
    for (int n = 0; n < kPatches; ++n) {
        const double px = Call(kslFunc_random, self, other, w).Real();
        const double py = Call(kslFunc_random, self, other, h).Real();
        const double qx = px + (right ? Random(self, other, 1, 3) : Random(self, other, -3, 3));
        const double qy = py + (right ? Random(self, other, -2, 1) : Random(self, other, -2, 2));
        const double pw = Random(self, other, 30, 60), ph = Random(self, other, 30, 60);
        if (n >= copied || !target) continue;
        Call(kslFunc_draw_surface_part_ext, self, other, canvasB, px - pw / 2, py - ph / 2, pw, ph, qx - pw / 2,
             qy - ph / 2, 1, 1, kWhite, 1);
    }
    if (target) Call(kslFunc_surface_reset_target, self, other);

    const double c = Real(self, kslVar_room_width) * 0.5;
    const double d = c - cameraCenterX(self, other);
    Set(self, kslVar_x, c - d * 0.8 - Call(kslFunc_surface_get_width, self, other, canvas).Real() * 0.5);
    Set(self, kslVar_y, cameraTop(self, other));
}

void ksl_Object_WindSurface_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!surfaceExistsIn(self, other, kslVar_canvas)) return;
    Call(kslFunc_draw_set_blend_mode, self, other, 1);
    Call(kslFunc_draw_surface_ext, self, other, Get(self, kslVar_canvas), Get(self, kslVar_x), cameraTop(self, other),
         1, 1, 0, Get(self, kslVar_image_blend), Get(self, kslVar_image_alpha));
    Call(kslFunc_draw_set_blend_mode, self, other, 0);
}

// Frees both surfaces: Destroy, Room End and Game End run it.
void ksl_Object_WindSurface_Other_25(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    freeSurfaceIn(self, other, kslVar_canvas);
    freeSurfaceIn(self, other, kslVar_canvasB);
}

void ksl_Object_WindSurface_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 15);
}

// Room End.
void ksl_Object_WindSurface_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 15);
}

// Game End.
void ksl_Object_WindSurface_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 15);
}
