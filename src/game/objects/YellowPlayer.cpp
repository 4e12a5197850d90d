// YellowPlayer: player 1's fencer.
#include "GameCode.h"

// Stand-in: a Man of player 1.
void ksl_Object_YellowPlayer_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_event_inherited, self, other);
    ksl::Set(self, kslVar_playerIndex, 1);
}
