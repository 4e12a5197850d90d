#include "modes/GameVariants.h"

#include <cmath>

#include "input/ButtonChecks.h"
#include "match/PlayerQueries.h"

namespace ksl {

namespace {

bool Variant(CInstance* self, CInstance* other, const CompiledNameCell& variant) {
    return variantsActive(self, other) && IsOf(obj::System, variant);
}

bool MatchExists(CInstance* self, CInstance* other) {
    return Call(kslFunc_instance_exists, self, other, obj::Match).True();
}

bool MatchVariant(CInstance* self, CInstance* other, const CompiledNameCell& variant) {
    return Variant(self, other, variant) && MatchExists(self, other);
}

}  // namespace

// A stand-in until match-facing scripts lands, as stated whole. The
// throws-only, baby and skippy switches count here only through
// variantInterrupt.
bool variantsActive(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_variantsActive");
    double flow = RealOf(obj::System, kslVar_flow);
    return Eq(flow, 4) || Eq(flow, 3);
}

bool turboModeEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_turboModeEnabled");
    return MatchVariant(self, other, kslVar_turboMode);
}

bool slowModeEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_slowModeEnabled");
    return MatchVariant(self, other, kslVar_slowMode);
}

bool lowGravityEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_lowGravityEnabled");
    return Variant(self, other, kslVar_lowGravity);
}

// The switch itself, not reduced to 1 or 0.
Value trailsEnabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_trailsEnabled");
    return variantsActive(self, other) ? Of(obj::System, kslVar_trails) : Value(0);
}

bool throwsDisabled(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_throwsDisabled");
    return variantsActive(self, other) && Eq(RealOf(obj::System, kslVar_throws), 0);
}

bool variantInterrupt(CInstance* self, CInstance* other, double playerIndex, double button) {
    ScriptTraceScope trace("ksl_Script_variantInterrupt");
    if (Eq(button, 2) && Variant(self, other, kslVar_throwsOnly) && MatchExists(self, other) &&
        !checkPlayerIndexButtonDown(self, other, playerIndex, 3)) {
        return true;
    }
    if (Eq(button, 3) && Variant(self, other, kslVar_babyMode) && MatchExists(self, other)) return true;
    if (Eq(button, 4) && Variant(self, other, kslVar_skippyMode) && MatchExists(self, other)) {
        double fencer = findManByPlayerIndex(self, other, playerIndex);
        return True(fencer) && IsOf(fencer, kslVar_onGround) && Gt(std::fabs(RealOf(fencer, kslVar_hspd)), 1.1);
    }
    return false;
}

}  // namespace ksl

KSL_SCRIPT(variantsActive)
KSL_SCRIPT(turboModeEnabled)
KSL_SCRIPT(slowModeEnabled)
KSL_SCRIPT(lowGravityEnabled)
KSL_SCRIPT(trailsEnabled)
KSL_SCRIPT(throwsDisabled)
KSL_SCRIPT(variantInterrupt)
