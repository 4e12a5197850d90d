// BGFolliageWarper: the wilds' two foliage backgrounds (slots 0 and 1)
// breathe, stretching up and down out of step with each other with the
// match's frame count.
#include <cmath>

#include "GameCode.h"

using namespace ksl;

void ksl_Object_BGFolliageWarper_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    const double f = RealOf(obj::System, kslVar_frame);
    // 3.14 as the divisor, as the look was tuned with it.
    Set(self, kslVar_background_yscale, 1 + 0.1 * std::sin(f / 30) / 3.14, At(0));
    Set(self, kslVar_background_yscale, 1 + 0.1 * std::sin(f / 54) / 3.14, At(1));
}
