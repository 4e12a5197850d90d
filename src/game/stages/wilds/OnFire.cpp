// OnFire: a fire that clings to an instance for a second, burning with the
// first pyre's smoke and embers about it; it goes after 60 steps or as
// soon as the instance it follows is gone.
#include "GameCode.h"
#include "match/GeneralUtilities.h"

using namespace ksl;

namespace {

constexpr double kEllipse = 1, kLinear = 0;  // the emitter's region shape and distribution
constexpr double kLife = 60;

}  // namespace

void ksl_Object_OnFire_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_follow, -1);
    Set(self, kslVar_alarm, kLife, At(0));
}

void ksl_Object_OnFire_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_destroy, self, other);
}

void ksl_Object_OnFire_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double follow = Real(self, kslVar_follow);
    if (!True(follow)) return;
    if (!Exists(self, other, follow)) {
        kill(self, other, Id(self));
        return;
    }
    const double x = RealOf(follow, kslVar_x), y = RealOf(follow, kslVar_y);
    Set(self, kslVar_x, x);
    Set(self, kslVar_y, y);
    const double f = RealOf(obj::System, kslVar_frame);
    // Without a pyre there is nothing to burn with.
    if (!Exists(self, other, obj::Pyre)) return;
    const double pyre = Call(kslFunc_instance_find, self, other, obj::Pyre, 0).Real();
    const Value sys = Of(pyre, kslVar_particleSystem), emit = Of(pyre, kslVar_particleEmitter);
    Call(kslFunc_part_emitter_region, self, other, sys, emit, x - 8, x + 8, y - 18, y + 3, kEllipse, kLinear);
    if (Eq(Mod(f, 3), 0)) Call(kslFunc_part_emitter_burst, self, other, sys, emit, Of(pyre, kslVar_smoke), 1);
    if (Eq(Mod(f, 2), 0)) Call(kslFunc_part_emitter_burst, self, other, sys, emit, Of(pyre, kslVar_ember), 1);
}
