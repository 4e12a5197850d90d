// WormSurface: the mini worms' tunnels. A surface as large as the room on
// which every head is stamped in black each step, never cleared, drawn
// over the room at alpha 0.1 as a faint darkening. A lost surface comes
// back empty: the tunnels start again.
#include "GameCode.h"
#include "Object/Event.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

namespace {

constexpr int kFirstPasses = 120;
constexpr double kAlpha = 0.1;

void NewSurface(CInstance* self, CInstance* other) {
    Set(self, kslVar_wormSurface,
        surface_create_and_clear(Real(self, kslVar_room_width), Real(self, kslVar_room_height)));
}

void FreeSurface(CInstance* self, CInstance* other) { freeSurfaceIn(self, other, kslVar_wormSurface); }

} // namespace

void ksl_Object_WormSurface_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    NewSurface(self, other);
    for (int i = 0; i < kFirstPasses; ++i)
        Call(kslFunc_event_perform, self, other, EVENT_STEP, 0);
}

// Also while paused: the heads stand still then, so nothing new shows.
void ksl_Object_WormSurface_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!surfaceExistsIn(self, other, kslVar_wormSurface)) NewSurface(self, other);
    if (!Call(kslFunc_surface_set_target, self, other, Get(self, kslVar_wormSurface)).True()) return;
    for (With w(self, other, obj::MiniWorm); w.Next();) {
        Call(kslFunc_draw_sprite_ext, self, other, Get(self, kslVar_sprite_index),
             Get(self, kslVar_image_index), Get(self, kslVar_x), Get(self, kslVar_y), 1, 1,
             Get(self, kslVar_image_angle), 0, 1);
    }
    Call(kslFunc_surface_reset_target, self, other);
}

void ksl_Object_WormSurface_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_alpha, self, other, kAlpha);
    Call(kslFunc_draw_surface, self, other, Get(self, kslVar_wormSurface), 0, 0);
    Call(kslFunc_draw_set_alpha, self, other, 1);
}

void ksl_Object_WormSurface_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeSurface(self, other);
}

// Room End.
void ksl_Object_WormSurface_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeSurface(self, other);
}

// Game End.
void ksl_Object_WormSurface_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeSurface(self, other);
}
