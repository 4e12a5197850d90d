#include "presentation/MatchVictory.h"

namespace ksl {

// A stand-in until the local versus road lands: of the victory's effects, the
// Match's: finished, and alarm 0 ends the match 180 steps later. Later calls
// do nothing once it is finished (the statistics screen's guard).
void showWinningPlayerIndex(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_showWinningPlayerIndex");
    StandIn_Note("showWinningPlayerIndex", playerIndex);
    for (With w(self, other, obj::Match); w.Next();) {
        if (Is(self, kslVar_finished)) continue;
        Set(self, kslVar_finished, 1);
        Set(self, kslVar_alarm, 180, At(0));
    }
}

}  // namespace ksl

KSL_SCRIPT(showWinningPlayerIndex)
