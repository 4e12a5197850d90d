#include "ai/BrainQueries.h"

namespace ksl {

// A stand-in until the computer opponents land, as stated whole.
bool manInFrontOfMan(CInstance* self, CInstance* other, double a, double b) {
    ScriptTraceScope trace("ksl_Script_manInFrontOfMan");
    if (!Call(kslFunc_instance_exists, self, other, a).True() ||
        !Call(kslFunc_instance_exists, self, other, b).True()) {
        return false;
    }
    double leader = RealOf(b, kslVar_playerIndex);
    if (!Eq(leader, RealOf(obj::Match, kslVar_leadingPlayerIndex))) return false;
    double ax = RealOf(a, kslVar_x), bx = RealOf(b, kslVar_x);
    return Eq(leader, 1) ? Gt(ax, bx) : Lt(ax, bx);
}

// A stand-in until the computer opponents land: no flying sword is ever a
// threat.
double dangerousFlyingSwordNearby(CInstance*, CInstance*, double) {
    ScriptTraceScope trace("ksl_Script_dangerousFlyingSwordNearby");
    return kNoone;
}

}  // namespace ksl

KSL_SCRIPT(manInFrontOfMan)
KSL_SCRIPT(dangerousFlyingSwordNearby)
