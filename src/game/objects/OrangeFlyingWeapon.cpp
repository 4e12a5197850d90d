// OrangeFlyingWeapon: a sword thrown by player 2.
#include "GameCode.h"

void ksl_Object_OrangeFlyingWeapon_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_event_inherited, self, other);
    ksl::Set(self, kslVar_playerIndex, 2);
}
