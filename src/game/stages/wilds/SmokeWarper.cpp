// SmokeWarper: background slot 5 drifts like smoke: it stretches sideways
// about its starting place, sways a little and rises a pixel a step on
// average, without bound.
#include <cmath>

#include "GameCode.h"

using namespace ksl;

namespace {

constexpr int kSlot = 5;

}  // namespace

void ksl_Object_SmokeWarper_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_xStart, Get(self, kslVar_background_x, At(kSlot)));
}

void ksl_Object_SmokeWarper_Step_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    const double f = RealOf(obj::System, kslVar_frame);
    const double scale = 0.8 + 0.2 * std::sin(f / 30) / 3.14;
    Set(self, kslVar_background_xscale, scale, At(kSlot));
    const double width = Get(self, kslVar_background_width, At(kSlot)).Real();
    const double grown = scale * width - width;
    Set(self, kslVar_background_x, Real(self, kslVar_xStart) - grown * 0.5 + 8 * std::sin(f / 40) / 3.14, At(kSlot));
    if (Eq(Mod(f, 2), 0)) {
        Set(self, kslVar_background_y, Get(self, kslVar_background_y, At(kSlot)).Real() - 2, At(kSlot));
    }
}
