#include "fencer/StatePredicatesAndStateRequests.h"

#include "fencer/FencerStatesAndStances.h"

namespace ksl {

namespace {

bool OneOf(double state, std::initializer_list<double> states) {
    for (double s : states) {
        if (Eq(state, s)) return true;
    }
    return false;
}

}  // namespace

// Stand-in, as its neighbours state it whole: fencing or unarmed stance.
bool isPushable(CInstance*, CInstance*, double fencer) {
    ScriptTraceScope trace("ksl_Script_isPushable");
    return OneOf(RealOf(fencer, kslVar_state), {st::fencing, st::unarmedStance});
}

// Stand-in, as its neighbours state it whole: the state or the requested
// one is a collapse, a fall to death, evaporating or state 39.
bool isAlreadyCollapsing(CInstance*, CInstance*, double fencer) {
    ScriptTraceScope trace("ksl_Script_isAlreadyCollapsing");
    std::initializer_list<double> collapsing = {st::standingCollapse, st::duckingCollapse, st::fallingDead, st::evaporate, 39};
    return OneOf(RealOf(fencer, kslVar_state), collapsing) || OneOf(RealOf(fencer, kslVar_nextState), collapsing);
}

}  // namespace ksl

KSL_SCRIPT(isPushable)
KSL_SCRIPT(isAlreadyCollapsing)
