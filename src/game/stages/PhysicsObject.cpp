// PhysicsObject: the parent of the game's simple physical bodies; its
// children run this through event_inherited.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_PhysicsObject_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    for (const CompiledNameCell* var :
         {&kslVar_hspd, &kslVar_vspd, &kslVar_h_counter, &kslVar_v_counter, &kslVar_onGround, &kslVar_ground_moving,
          &kslVar_add_hspd, &kslVar_add_vspd, &kslVar_pHSPD, &kslVar_XACCEL, &kslVar_z}) {
        Set(self, *var, 0);
    }
    Set(self, kslVar_S_SLOPE_SLOW, 0.5);
    Set(self, kslVar_previousX, Real(self, kslVar_x));
    Set(self, kslVar_previousY, Real(self, kslVar_y));
}
