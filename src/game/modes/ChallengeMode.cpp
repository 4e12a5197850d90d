#include "modes/ChallengeMode.h"

namespace ksl {

// A stand-in until the challenge mode lands.
void challengeModeResetPointsForPlayer(CInstance*, CInstance*, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_challengeModeResetPointsForPlayer");
    StandIn_Note("challengeModeResetPointsForPlayer", playerIndex);
}

}  // namespace ksl

KSL_SCRIPT(challengeModeResetPointsForPlayer)
