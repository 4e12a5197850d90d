// Man: the fencer, parent of YellowPlayer and OrangePlayer.
#include "GameCode.h"

using namespace ksl;

// Stand-in: the variables the match frame reads, and the fencer's held
// sword and hit box, each pointing back through `mother`.
void ksl_Object_Man_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (const CompiledNameCell* var : {&kslVar_hspd, &kslVar_vspd, &kslVar_frame, &kslVar_state,
                                        &kslVar_turnAroundFlag}) {
        Set(self, *var, 0);
    }
    Set(self, kslVar_nextState, -1);
    Set(self, kslVar_playerIndex, -1);
    Set(self, kslVar_facingXScale, 1);
    for (auto [var, object] : {std::pair{&kslVar_weapon, obj::HeldWeapon}, {&kslVar_flesh, obj::FleshCollisionMask}}) {
        double part = Call(kslFunc_instance_create, self, other, Get(self, kslVar_x), Get(self, kslVar_y), object).Real();
        SetOf(part, kslVar_mother, Id(self));
        SetOf(part, kslVar_previousX, Get(self, kslVar_x));
        SetOf(part, kslVar_previousY, Get(self, kslVar_y));
        Set(self, *var, part);
    }
    SetOf(Real(self, kslVar_weapon), kslVar_type, 2);
}

// Stand-in: the fencer's hit box and held sword go with it.
void ksl_Object_Man_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (const CompiledNameCell* var : {&kslVar_weapon, &kslVar_flesh}) {
        for (With w(self, other, Real(self, *var)); w.Next();) Call(kslFunc_instance_destroy, self, other);
    }
}

// Stand-in: user event 2, the fencer's step, comes with the fencer's Parts.
void ksl_Object_Man_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Man.user2", Id(self));
}
