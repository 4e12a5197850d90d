#include "modes/GameVariants.h"

namespace ksl {

namespace {

bool MatchVariant(CInstance* self, CInstance* other, const CompiledNameCell& variant) {
    return variantsActive(self, other) && IsOf(obj::System, variant) &&
           Call(kslFunc_instance_exists, self, other, obj::Match).True();
}

}  // namespace

// Stand-ins, as stated whole; the other variants come with their Part.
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

}  // namespace ksl

KSL_SCRIPT(variantsActive)
KSL_SCRIPT(turboModeEnabled)
KSL_SCRIPT(slowModeEnabled)
