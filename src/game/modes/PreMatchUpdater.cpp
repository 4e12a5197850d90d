// PreMatchUpdater: steps swords and fencers where no match runs, without
// the match's collisions, camera or right of way. No room places it.
#include "GameCode.h"
#include "fencer/Facing.h"

using namespace ksl;

void ksl_Object_PreMatchUpdater_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    for (double weapons : {obj::HeldWeapon, obj::PickupContainer, obj::DroppedWeapon, obj::FlyingWeapon}) {
        for (With w(self, other, weapons); w.Next();) Call(kslFunc_event_user, self, other, 2);
    }
    for (With w(self, other, obj::Man); w.Next();) {
        Call(kslFunc_event_user, self, other, 2);
        Set(self, kslVar_visible, 1);
        if (Is(self, kslVar_turnAroundFlag)) {
            Set(self, kslVar_turnAroundFlag, 0);
            faceOpponent(self, other);
        }
    }
    for (double kept : {obj::HeldWeapon, obj::FleshCollisionMask}) {
        for (With w(self, other, kept); w.Next();) {
            Set(self, kslVar_previousX, Get(self, kslVar_x));
            Set(self, kslVar_previousY, Get(self, kslVar_y));
        }
    }
}
