// PlayerOutlines: a faint dark halo around the fencers' bodies. Every frame
// it paints the bodies' shapes, widened by a pixel each way, in black into
// a view-sized canvas and lays it over the view at a tenth of full
// opacity, just behind the swords in hand.
#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kOutlinesWidth = 320, kOutlinesHeight = 200;  // the view

}  // namespace

void ksl_Object_PlayerOutlines_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_canvas, Call(kslFunc_surface_create, self, other, kOutlinesWidth, kOutlinesHeight));
}

void ksl_Object_PlayerOutlines_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // The device may have lost it.
    if (!surfaceExistsIn(self, other, kslVar_canvas)) Call(kslFunc_event_perform, self, other, 0, 0);
    // From the next frame on, one depth behind the swords in hand.
    if (Exists(self, other, obj::HeldWeapon)) {
        Set(self, kslVar_depth, RealOf(obj::HeldWeapon, kslVar_depth) + 1);
    }
    Value canvas = Get(self, kslVar_canvas);
    // A canvas that could not be made is neither a target nor drawn.
    bool drawing = surfaceExistsIn(self, other, kslVar_canvas);
    if (drawing) {
        Call(kslFunc_surface_set_target, self, other, canvas);
        Call(kslFunc_draw_clear_alpha, self, other, kWhite, 0);
    }
    Call(kslFunc_draw_set_alpha, self, other, 1);
    double left = cameraLeft(self, other), top = cameraTop(self, other);
    for (int i = 0; drawing && i < 4; ++i) {  // right, up, left, down
        double dx = Call(kslFunc_lengthdir_x, self, other, 1, 90 * i).Real() - left;
        double dy = Call(kslFunc_lengthdir_y, self, other, 1, 90 * i).Real() - top;
        for (With w(self, other, obj::FleshCollisionMask); w.Next();) {
            Value sprite = Get(self, kslVar_sprite_index);
            if (!Call(kslFunc_sprite_exists, self, other, sprite).True()) continue;
            Call(kslFunc_draw_sprite_ext, self, other, sprite, Get(self, kslVar_image_index), Real(self, kslVar_x) + dx,
                 Real(self, kslVar_y) + dy, Get(self, kslVar_image_xscale), Get(self, kslVar_image_yscale), 0, kBlack,
                 1);
        }
    }
    if (drawing) Call(kslFunc_surface_reset_target, self, other);
    Call(kslFunc_draw_set_alpha, self, other, 0.1);
    if (surfaceExistsIn(self, other, kslVar_canvas)) Call(kslFunc_draw_surface, self, other, canvas, left, top);
    Call(kslFunc_draw_set_alpha, self, other, 1);
}

void ksl_Object_PlayerOutlines_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    freeSurfaceIn(self, other, kslVar_canvas);
}
