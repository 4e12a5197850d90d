#include "modes/ChallengeMode.h"

namespace ksl {

// Stand-in.
void challengeModeResetPointsForPlayer(CInstance*, CInstance*, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_challengeModeResetPointsForPlayer");
    StandIn_Note("challengeModeResetPointsForPlayer", playerIndex);
}

}  // namespace ksl

KSL_SCRIPT(challengeModeResetPointsForPlayer)
