// MatchStats: the persistent record of one match: its length, each
// player's kills and suicides, and the winner. The Match makes a fresh one
// when it starts; the record lives on into the statistics screen.
#include "GameCode.h"

using namespace ksl;

void ksl_Object_MatchStats_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_frames, 0);
    for (double player : {1, 2}) {
        Set(self, kslVar_kills, 0, At(player));
        Set(self, kslVar_suicides, 0, At(player));
    }
    Set(self, kslVar_winningPlayerIndex, 0);
}
