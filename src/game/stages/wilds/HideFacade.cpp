// HideFacade: hides a building's front tiles (the tile layer at its own
// depth) while a fencer, or a door that is not shut, touches it. Contacts
// come after the step, so the tiles show again in the third step after the
// last one. Every facade shows its own layer first and every touched one
// hides its layer after, so a layer shared by several stays hidden while
// any of them is touched.
#include "GameCode.h"

using namespace ksl;

namespace {

constexpr double kHold = 2;
constexpr double kShut = 3;  // a door's `opening` when it is shut

}  // namespace

void ksl_Object_HideFacade_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_touchTimer, 0);
}

void ksl_Object_HideFacade_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_tile_layer_show, self, other, Get(self, kslVar_depth));
    CInstance* facade = self;
    for (With w(facade, other, obj::HideFacade); w.Next();) {
        if (Gt(Real(facade, kslVar_touchTimer), 0)) Call(kslFunc_tile_layer_hide, facade, other, Get(facade, kslVar_depth));
    }
    Add(self, kslVar_touchTimer, -1);
}

// Touched by a fencer.
void ksl_Object_HideFacade_Collision_6(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_touchTimer, kHold);
}

// Touched by a door.
void ksl_Object_HideFacade_Collision_13(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Eq(Real(other, kslVar_opening), kShut)) Set(self, kslVar_touchTimer, kHold);
}
