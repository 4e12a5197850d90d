#include "modes/ChallengeMode.h"

namespace ksl {

// A stand-in until the challenge mode lands.
void challengeModeResetPointsForPlayer(CInstance*, CInstance*, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_challengeModeResetPointsForPlayer");
    StandIn_Note("challengeModeResetPointsForPlayer", playerIndex);
}

// A stand-in until the challenge mode lands: the call is noted.
void challengeMode_move_completed(CInstance*, CInstance*, double playerIndex, double move, double, double) {
    ScriptTraceScope trace("ksl_Script_challengeMode_move_completed");
    StandIn_Note("challengeMode_move_completed", playerIndex);
    StandIn_Note("challengeMode_move_completed move", move);
}

}  // namespace ksl

KSL_SCRIPT(challengeModeResetPointsForPlayer)
KSL_SCRIPT(challengeMode_move_completed)
