#include "modes/MatchStartAndComputerPlayers.h"

namespace ksl {

// A stand-in until match-facing scripts lands, as stated whole: room codes 4
// and 7 are the end rooms.
bool inVictoryLap(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_inVictoryLap");
    double code = GlobalReal(kslVar_roomCode);
    return Eq(code, 4) || Eq(code, 7);
}

}  // namespace ksl

KSL_SCRIPT(inVictoryLap)
