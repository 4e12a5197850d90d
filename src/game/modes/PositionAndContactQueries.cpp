#include "modes/PositionAndContactQueries.h"

namespace ksl {

// Stand-ins: no stage has logs yet.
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
