#include "modes/ArcadeLadder.h"

namespace ksl {

// Stand-in: the ladder comes with its Part.
bool levelContainsPersonality(CInstance*, CInstance*, double level, double) {
    ScriptTraceScope trace("ksl_Script_levelContainsPersonality");
    StandIn_Note("levelContainsPersonality", level);
    return false;
}

}  // namespace ksl

KSL_SCRIPT(levelContainsPersonality)
