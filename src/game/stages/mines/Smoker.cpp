// Smoker: a vent at the pump's base puffing dark smoke and embers from a
// flat ellipse, in bursts timed by the match frame counter. Its particle
// system is drawn at the smoker's own depth; the system, its emitter and
// both types are released when the smoker goes or its room ends, once.
#include "GameCode.h"
#include "stages/OwnedParticles.h"
#include "stages/SmokeAndEmbers.h"

using namespace ksl;

namespace {

constexpr double kSmokeEvery = 6, kEmberEvery = 5; // match frames
constexpr double kHalfWidth = 16, kHalfHeight = 2;
constexpr double kEllipse = 1, kLinear = 0; // ps_shape_ellipse, ps_distr_linear

void Release(CInstance* self, CInstance* other) {
    ReleaseParticles(self, other, {&kslVar_smoke, &kslVar_ember}, kslVar_particleEmitter, kslVar_particleSystem);
}

} // namespace

void ksl_Object_Smoker_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value system = Call(kslFunc_part_system_create, self, other);
    Set(self, kslVar_particleSystem, system);
    Call(kslFunc_part_system_automatic_draw, self, other, system, false);
    Set(self, kslVar_particleEmitter, Call(kslFunc_part_emitter_create, self, other, system));

    makeSmokeAndEmbers(self, other);
}

// Also while the match frame stands still: a counter on a multiple of six
// bursts smoke at every engine step then.
void ksl_Object_Smoker_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value system = Get(self, kslVar_particleSystem), emitter = Get(self, kslVar_particleEmitter);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    Call(kslFunc_part_emitter_region, self, other, system, emitter, x - kHalfWidth, x + kHalfWidth,
         y - kHalfHeight, y + kHalfHeight, kEllipse, kLinear);
    const double f = RealOf(obj::System, kslVar_frame);
    if (Eq(Mod(f, kSmokeEvery), 0))
        Call(kslFunc_part_emitter_burst, self, other, system, emitter, Get(self, kslVar_smoke), 1);
    if (Eq(Mod(f, kEmberEvery), 0))
        Call(kslFunc_part_emitter_burst, self, other, system, emitter, Get(self, kslVar_ember), 1);
}

void ksl_Object_Smoker_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_part_system_drawit, self, other, Get(self, kslVar_particleSystem));
}

void ksl_Object_Smoker_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}

// Room End: the room's instances go without their Destroy.
void ksl_Object_Smoker_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}
