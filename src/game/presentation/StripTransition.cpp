// StripTransition: the white cover over every change of screen, broken up
// over 80 steps by sliding strips that uncover the new room. The cover is
// drawn additively, so painting it black uncovers the view. Persistent: it
// is made in the step that asks for the room change and plays out in the
// new room.
#include <algorithm>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kStripWidth = 320, kStripHeight = 200;  // the view
constexpr int kStrips = 40;
constexpr double kThickness = 6, kSlide = 26;
constexpr double kBlendNormal = 0, kBlendAdd = 1;

void SetStripColour(CInstance* self, CInstance* other, double colour) {
    Call(kslFunc_draw_set_colour, self, other, colour);
}

void FillRectangle(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2) {
    Call(kslFunc_draw_rectangle, self, other, x1, y1, x2, y2, 0);
}

// Where one strip is taken: both numbers are drawn whatever the direction.
struct Strip {
    double x, y;
};
Strip NextStrip(CInstance* self, CInstance* other) {
    double x = Call(kslFunc_irandom, self, other, kStripWidth).Real();
    double y = Call(kslFunc_irandom, self, other, kStripHeight).Real();
    return {x, y};
}

// One strip of the copy moved along the direction of travel and 1 pixel
// across it, and the gap it leaves behind painted black.
void SlideStrip(CInstance* self, CInstance* other, int wipeTo, double copy, Strip s) {
    SetStripColour(self, other, kWhite);
    switch (wipeTo) {
    case 0:
        Call(kslFunc_draw_surface_part, self, other, copy, 0, s.y, kStripWidth, kThickness, -kSlide, s.y - 1);
        SetStripColour(self, other, kBlack);
        FillRectangle(self, other, kStripWidth - kSlide, s.y, kStripWidth, s.y + kThickness);
        break;
    case 1:
        Call(kslFunc_draw_surface_part, self, other, copy, 0, s.y, kStripWidth, kThickness, kSlide, s.y - 1);
        SetStripColour(self, other, kBlack);
        FillRectangle(self, other, 0, s.y, kSlide, s.y + kThickness);
        break;
    case 2:
        Call(kslFunc_draw_surface_part, self, other, copy, s.x, 0, kThickness, kStripHeight, s.x - 1, -kSlide);
        SetStripColour(self, other, kBlack);
        FillRectangle(self, other, s.x, kStripHeight - kSlide, s.x + kThickness, kStripHeight);
        break;
    default: break;
    }
    SetStripColour(self, other, kWhite);
}

}  // namespace

void ksl_Object_StripTransition_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_counter, 0);
    Set(self, kslVar_canvas, Call(kslFunc_surface_create, self, other, kStripWidth, kStripHeight));
    Set(self, kslVar_canvasCopy, Call(kslFunc_surface_create, self, other, kStripWidth, kStripHeight));
    Call(kslFunc_surface_set_target, self, other, Get(self, kslVar_canvas));
    Call(kslFunc_draw_clear, self, other, kWhite);
    Call(kslFunc_surface_reset_target, self, other);
    // The sound rides on the listener.
    SetGlobal(kslVar_nextSoundVolume, 0.5);
    playSoundAtLoopEffect(self, other, snd::sfxStartMatch, RealOf(obj::Ear, kslVar_x), RealOf(obj::Ear, kslVar_y), 0,
                          1, obj::Ear);
    Set(self, kslVar_WIPE_TIME, 80);
    Set(self, kslVar_wipeTo, 2);
}

void ksl_Object_StripTransition_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_counter, 1);
    double counter = Real(self, kslVar_counter), wipeTime = Real(self, kslVar_WIPE_TIME);
    if (Gt(counter, wipeTime)) {
        Call(kslFunc_instance_destroy, self, other);
        return;
    }
    // Surfaces can be lost on one machine and not on another: the strips'
    // numbers are drawn all the same, so that the shared generator stays
    // alike between peers and between runs with a window and without.
    if (!surfaceExistsIn(self, other, kslVar_canvas)) {
        for (int i = 0; i < kStrips; ++i) NextStrip(self, other);
        return;
    }
    Value canvas = Get(self, kslVar_canvas), copy = Get(self, kslVar_canvasCopy);
    // The strips of one step all take the canvas as it was at its start.
    Call(kslFunc_surface_set_target, self, other, copy);
    Call(kslFunc_draw_surface, self, other, canvas, 0, 0);
    Call(kslFunc_surface_reset_target, self, other);

    Call(kslFunc_surface_set_target, self, other, canvas);
    int wipeTo = Int(Real(self, kslVar_wipeTo));
    for (int i = 0; i < kStrips; ++i) SlideStrip(self, other, wipeTo, copy.Real(), NextStrip(self, other));
    Call(kslFunc_surface_reset_target, self, other);

    // Direction 2: a black band rising from the bottom, 2.5 pixels a step.
    Call(kslFunc_surface_set_target, self, other, canvas);
    SetStripColour(self, other, kBlack);
    if (wipeTo == 2) {
        double top = kStripHeight - (counter / wipeTime) * kStripHeight;
        FillRectangle(self, other, 0, top, kStripWidth, std::max(top + 100, kStripHeight));
    }
    SetStripColour(self, other, kWhite);
    Call(kslFunc_surface_reset_target, self, other);
}

void ksl_Object_StripTransition_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!surfaceExistsIn(self, other, kslVar_canvas)) return;
    Call(kslFunc_draw_set_blend_mode, self, other, kBlendAdd);
    Call(kslFunc_draw_surface, self, other, Get(self, kslVar_canvas), cameraLeft(self, other), cameraTop(self, other));
    Call(kslFunc_draw_set_blend_mode, self, other, kBlendNormal);
}

void ksl_Object_StripTransition_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    freeSurfaceIn(self, other, kslVar_canvas);
    freeSurfaceIn(self, other, kslVar_canvasCopy);
}
