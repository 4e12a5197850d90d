// BloodSurface: an invisible rectangle of floor or wall whose own surface
// holds the blood stains painted into it; its scale sets the surface size.
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

namespace {

void FreeBlood(CInstance* self, CInstance* other) {
    if (Call(kslFunc_surface_exists, self, other, Get(self, kslVar_blood)).True()) {
        Call(kslFunc_surface_free, self, other, Get(self, kslVar_blood));
    }
}

}  // namespace

// A stand-in until shared stage objects lands: the surface and the stains
// drawn in place, without the smearing of alarm 0.
void ksl_Object_BloodSurface_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_w, Get(self, kslVar_sprite_width));
    Set(self, kslVar_h, Get(self, kslVar_sprite_height));
    Set(self, kslVar_blood, surface_create_and_clear(Real(self, kslVar_w), Real(self, kslVar_h)));
    Set(self, kslVar_active, 0);
}

// A stand-in until shared stage objects lands: a lost surface comes back
// empty.
void ksl_Object_BloodSurface_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_colour, self, other, -1);
    Value blood = Get(self, kslVar_blood);
    if (Call(kslFunc_surface_exists, self, other, blood).True()) {
        Call(kslFunc_draw_surface, self, other, blood, Get(self, kslVar_x), Get(self, kslVar_y));
    } else {
        Call(kslFunc_event_perform, self, other, 0, 0);
    }
}

// A stand-in until shared stage objects lands.
void ksl_Object_BloodSurface_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeBlood(self, other);
}

// A stand-in until shared stage objects lands: Room End.
void ksl_Object_BloodSurface_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeBlood(self, other);
}

// A stand-in until shared stage objects lands: Game End.
void ksl_Object_BloodSurface_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeBlood(self, other);
}
