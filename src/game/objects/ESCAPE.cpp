// ESCAPE: in the test room rMacTest, Escape ends the game.
#include "GameCode.h"

void ksl_Object_ESCAPE_KeyPress_27(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Call(kslFunc_action_end_game, self, other);
}
