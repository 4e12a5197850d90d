// PreMatchYellow: player 1's entrant in a fencing stance with a sword and
// its icon beneath. No room places it.
#include "GameCode.h"
#include "modes/PreMatchFencer.h"

using namespace ksl;

void ksl_Object_PreMatchYellow_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    preMatchFencer(self, other, obj::YellowPlayer);
}

void ksl_Object_PreMatchYellow_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    preMatchIcon(self, other, 1);
}
