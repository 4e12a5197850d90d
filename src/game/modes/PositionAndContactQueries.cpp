#include "modes/PositionAndContactQueries.h"

namespace ksl {

// A stand-in until match-facing scripts lands: nobody stands on or in a log.
bool playerOnTopOfLog(CInstance*, CInstance*, double) {
    ScriptTraceScope trace("ksl_Script_playerOnTopOfLog");
    return false;
}

bool playerInsideLog(CInstance*, CInstance*, double) {
    ScriptTraceScope trace("ksl_Script_playerInsideLog");
    return false;
}

}  // namespace ksl

KSL_SCRIPT(playerOnTopOfLog)
KSL_SCRIPT(playerInsideLog)
