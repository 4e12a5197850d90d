#include "modes/ArcadeLadder.h"

namespace ksl {

// A stand-in until the title screen and the arcade ladder lands: no ladder.
bool levelContainsPersonality(CInstance*, CInstance*, double level, double) {
    ScriptTraceScope trace("ksl_Script_levelContainsPersonality");
    StandIn_Note("levelContainsPersonality", level);
    return false;
}

// A stand-in until the title screen and the arcade ladder lands: a brain's
// own starting difficulty on every rung.
double getArcadeModeDifficulty(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_getArcadeModeDifficulty");
    return 0.75;
}

double nextLevel(double level) {
    ScriptTraceScope trace("ksl_Script_nextLevel");
    constexpr double kCycle[][2] = {{20, 21}, {21, 23}, {23, 22}, {22, 20}};
    for (const auto& step : kCycle) {
        if (Eq(level, step[0])) return step[1];
    }
    return 0;
}

}  // namespace ksl

KSL_SCRIPT(levelContainsPersonality)
KSL_SCRIPT(getArcadeModeDifficulty)
KSL_SCRIPT(nextLevel)
