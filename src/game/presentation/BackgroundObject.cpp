// BackgroundObject: the restless grain laid over every room. Three
// view-sized images, started from the level-select picture, are scribbled
// over every 1 to 3 frames with scaled, turned and blended copies of one
// another; their sum is drawn over the view at 15 % opacity. Persistent:
// one instance, made by System, lives for the whole game. While the game
// is paused the grain stands still but is still drawn.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"

using namespace ksl;

namespace {

constexpr double kWidth = 320, kHeight = 200;  // the view
constexpr double kNormal = 0, kAdd = 1, kSubtract = 3;  // blend modes
constexpr int kCopiesPerImage = 10;

bool SurfaceExists(CInstance* self, CInstance* other, const Value& surface) {
    return Call(kslFunc_surface_exists, self, other, surface).True();
}

int Total(CInstance* self) { return Int(Real(self, kslVar_total)); }
Value Square(CInstance* self, int i) { return Get(self, kslVar_square, At(i)); }

Value NextTimer(CInstance* self, CInstance* other) { return Call(kslFunc_choose, self, other, 1, 2, 3); }

// Ten copies of the next image onto image i. The numbers are drawn whether
// or not the images survived, so that every configuration draws the same.
void Scribble(CInstance* self, CInstance* other, int i) {
    Value target = Square(self, i), source = Square(self, (i + 1) % Total(self));
    bool drawing = SurfaceExists(self, other, target) && SurfaceExists(self, other, source);
    if (drawing) Call(kslFunc_surface_set_target, self, other, target);
    for (int k = 0; k < kCopiesPerImage; ++k) {
        Value mode = True(prob(10)) ? Value(kNormal) : Call(kslFunc_choose, self, other, kAdd, kAdd, kSubtract);
        Value x = Call(kslFunc_random, self, other, kWidth), y = Call(kslFunc_random, self, other, kHeight);
        Value xscale = Call(kslFunc_random, self, other, 1.3), yscale = Call(kslFunc_random, self, other, 1.3);
        Value angle = Call(kslFunc_random, self, other, 360);
        if (!drawing) continue;
        Call(kslFunc_draw_set_blend_mode, self, other, mode);
        Call(kslFunc_draw_surface_ext, self, other, source, x, y, xscale, yscale, angle, kWhite, 1);
    }
    if (drawing) Call(kslFunc_surface_reset_target, self, other);
}

// The three images added into the final one.
void Compose(CInstance* self, CInstance* other) {
    Value final = Get(self, kslVar_finalSurface);
    if (!SurfaceExists(self, other, final)) return;
    surface_clear(final.Real());
    Call(kslFunc_surface_set_target, self, other, final);
    Call(kslFunc_draw_set_colour, self, other, kWhite);
    Call(kslFunc_draw_set_blend_mode, self, other, kAdd);
    for (int i = 0; i < Total(self); ++i) {
        Value square = Square(self, i);
        if (SurfaceExists(self, other, square))
            Call(kslFunc_draw_surface_ext, self, other, square, 0, 0, 1, 1, 0, kWhite, 0.3);
    }
    Call(kslFunc_draw_set_blend_mode, self, other, kNormal);
    drawSetNormal(self, other);
    Call(kslFunc_surface_reset_target, self, other);
}

}  // namespace

void ksl_Object_BackgroundObject_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_total, 3);
    for (int i = 0; i < Total(self); ++i) Set(self, kslVar_square, -1, At(i));
    Set(self, kslVar_finalSurface, -1);
    Set(self, kslVar_timer, NextTimer(self, other));
}

// Makes the surfaces it lacks: all four before the first Draw, and again
// whenever the renderer lost them (the images from the picture anew).
void ksl_Object_BackgroundObject_Step_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!SurfaceExists(self, other, Get(self, kslVar_finalSurface))) {
        Set(self, kslVar_finalSurface, surface_create_and_clear(kWidth, kHeight));
    }
    for (int i = 0; i < Total(self); ++i) {
        if (SurfaceExists(self, other, Square(self, i))) continue;
        Value square = Call(kslFunc_surface_create, self, other, kWidth, kHeight);
        Set(self, kslVar_square, square, At(i));
        Call(kslFunc_surface_set_target, self, other, square);
        Call(kslFunc_draw_background, self, other, bg::bLevelSelect, 0, 0);
        Call(kslFunc_surface_reset_target, self, other);
    }
    if (!paused(self, other)) Add(self, kslVar_timer, -1);
}

void ksl_Object_BackgroundObject_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Le(Real(self, kslVar_timer), 0)) {
        Set(self, kslVar_timer, NextTimer(self, other));
        for (int i = 0; i < Total(self); ++i) Scribble(self, other, i);
        Call(kslFunc_draw_set_blend_mode, self, other, kNormal);
    }
    Compose(self, other);
    Value final = Get(self, kslVar_finalSurface);
    if (SurfaceExists(self, other, final)) {
        Call(kslFunc_draw_surface_ext, self, other, final, cameraLeft(self, other), cameraTop(self, other), 1, 1, 0,
             kWhite, 0.15);
    }
}

// User event 15: frees what exists; the ids stay in the variables.
void ksl_Object_BackgroundObject_Other_25(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value final = Get(self, kslVar_finalSurface);
    if (SurfaceExists(self, other, final)) Call(kslFunc_surface_free, self, other, final);
    for (int i = 0; i < Total(self); ++i) {
        Value square = Square(self, i);
        if (SurfaceExists(self, other, square)) Call(kslFunc_surface_free, self, other, square);
    }
}

void ksl_Object_BackgroundObject_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 15);
}

// Game End.
void ksl_Object_BackgroundObject_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, 15);
}
