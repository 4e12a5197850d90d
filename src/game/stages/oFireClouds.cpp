// oFireClouds: the burning sky behind some castle rooms. A 600 x 400
// picture kept in a surface is lifted 5 pixels and widened a little about
// its centre every step, and three or four red-to-orange puffs are stamped
// along its bottom, so puffs rise, spread and leave the top. It is drawn
// far behind everything, pinned to the view's top and scrolling sideways at
// 30 percent of the camera. The room opens on a full sky: Create runs the
// step 120 times first. The surface is the whole state: no record per puff.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kWidth = 600, kHeight = 400;
constexpr double kWiden = 1.025, kCloudJitter = 1, kLift = 5;
constexpr double kPuffRow = 50;     // above the picture's bottom
constexpr double kFollowView = 0.7;  // of the view's centre; the rest stays with the room's
constexpr int kAdvanceSteps = 120;
constexpr double kEventStep = 3, kStepNormal = 0, kStepBegin = 1, kFreeSurfaces = 15;

// A lost surface comes back empty.
void Ensure(CInstance* self, CInstance* other, const CompiledNameCell& surface) {
    if (!surfaceExistsIn(self, other, surface)) Set(self, surface, surface_create_and_clear(kWidth, kHeight));
}

// Frees the surface once: the id is forgotten, so a later free cannot reach
// a new surface that was given the same id.
void Free(CInstance* self, CInstance* other, const CompiledNameCell& surface) {
    freeSurfaceIn(self, other, surface);
    Set(self, surface, -1);
}

// The picture lifted and widened about its centre with a sideways jitter,
// then three or four puffs stamped along its bottom.
void Update(CInstance* self, CInstance* other, double w) {
    const double a = Real(self, kslVar_surfA), b = Real(self, kslVar_surfB);
    surface_clear(b);
    Call(kslFunc_surface_set_target, self, other, b);
    const double left = (1 - kWiden) * w * 0.5 + Call(kslFunc_random_range, self, other, -kCloudJitter, kCloudJitter).Real();
    Call(kslFunc_draw_surface_ext, self, other, a, left, -kLift, kWiden, 1, 0, kWhite, 1);
    Call(kslFunc_surface_reset_target, self, other);

    Call(kslFunc_surface_set_target, self, other, a);
    Call(kslFunc_draw_clear_alpha, self, other, kWhite, 0);
    Call(kslFunc_draw_set_alpha, self, other, 1);
    Call(kslFunc_draw_surface, self, other, b, 0, 0);
    const int puffs = Int(Call(kslFunc_choose, self, other, 3, 4).Real());
    const double row = Call(kslFunc_surface_get_height, self, other, a).Real() - kPuffRow;
    for (int i = 0; i < puffs; ++i) {
        const double px = Call(kslFunc_random, self, other, w).Real();
        const Value hue = Call(kslFunc_random, self, other, 25);
        const Value colour = Call(kslFunc_make_color_hsv, self, other, hue, 220, 200);
        Call(kslFunc_draw_sprite_ext, self, other, spr::sCloud, 0, px, row, 1, 1, 0, colour, 1);
    }
    Call(kslFunc_surface_reset_target, self, other);
}

}  // namespace

void ksl_Object_oFireClouds_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_surfA, surface_create_and_clear(kWidth, kHeight));
    Set(self, kslVar_surfB, surface_create_and_clear(kWidth, kHeight));
    Set(self, kslVar_delay, 1);
    for (int i = 0; i < kAdvanceSteps; ++i) Call(kslFunc_event_perform, self, other, kEventStep, kStepNormal);
    Call(kslFunc_event_perform, self, other, kEventStep, kStepBegin);
}

void ksl_Object_oFireClouds_Step_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Ensure(self, other, kslVar_surfA);
    Ensure(self, other, kslVar_surfB);
}

// Paused, the picture stands still but keeps following the view.
void ksl_Object_oFireClouds_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double w = Call(kslFunc_surface_get_width, self, other, Get(self, kslVar_surfA)).Real();
    if (!paused(self, other)) {
        Add(self, kslVar_delay, -1);
        if (Le(Real(self, kslVar_delay), 0)) {
            Set(self, kslVar_delay, 1);
            Update(self, other, w);
        }
    }
    const double c = Real(self, kslVar_room_width) * 0.5, d = c - cameraCenterX(self, other);
    Set(self, kslVar_x, c - d * kFollowView - w * 0.5);
    Set(self, kslVar_visible, 1);
}

void ksl_Object_oFireClouds_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_y, cameraTop(self, other));
}

void ksl_Object_oFireClouds_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_alpha, self, other, 1);
    Call(kslFunc_draw_set_color, self, other, kWhite);
    // A surface lost since the begin step comes back at the next one.
    if (surfaceExistsIn(self, other, kslVar_surfA)) {
        Call(kslFunc_draw_surface, self, other, Get(self, kslVar_surfA), Get(self, kslVar_x), Get(self, kslVar_y));
    }
}

void ksl_Object_oFireClouds_Other_25(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Free(self, other, kslVar_surfA);
    Free(self, other, kslVar_surfB);
}

void ksl_Object_oFireClouds_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, kFreeSurfaces);
}

void ksl_Object_oFireClouds_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, kFreeSurfaces);
}

void ksl_Object_oFireClouds_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_user, self, other, kFreeSurfaces);
}
