// YellowFlyingWeapon: a sword thrown by player 1.
#include "GameCode.h"

void ksl_Object_YellowFlyingWeapon_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_event_inherited, self, other);
    ksl::Set(self, kslVar_playerIndex, 1);
}
