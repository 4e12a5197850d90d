#include "ai/PersonalityWeightedActionChoice.h"

namespace ksl {

// A stand-in until the computer opponents land: no personality weighs any
// action yet.
double charBasedProbActionDefault(CInstance*, CInstance*, double, double weight) {
    ScriptTraceScope trace("ksl_Script_charBasedProbActionDefault");
    return weight;
}

}  // namespace ksl

KSL_SCRIPT(charBasedProbActionDefault)
