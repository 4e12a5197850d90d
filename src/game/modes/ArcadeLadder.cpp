#include "modes/ArcadeLadder.h"

namespace ksl {

// A stand-in until the title screen and the arcade ladder lands: no ladder.
bool levelContainsPersonality(CInstance*, CInstance*, double level, double) {
    ScriptTraceScope trace("ksl_Script_levelContainsPersonality");
    StandIn_Note("levelContainsPersonality", level);
    return false;
}

}  // namespace ksl

KSL_SCRIPT(levelContainsPersonality)
