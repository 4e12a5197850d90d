// Smoker: a vent at the pump's base puffing dark smoke and embers from a
// flat ellipse, in bursts timed by the match frame counter. Its particle
// system is drawn at the smoker's own depth; the system, its emitter and
// both types are released when the smoker goes or its room ends, once.
#include "GameCode.h"

using namespace ksl;

namespace {

constexpr double kSmokeEvery = 6, kEmberEvery = 5; // match frames
constexpr double kHalfWidth = 16, kHalfHeight = 2;
constexpr double kEllipse = 1, kLinear = 0; // ps_shape_ellipse, ps_distr_linear
constexpr double kUp = 90;

void Release(CInstance* self, CInstance* other) {
    if (Eq(Real(self, kslVar_particleSystem), kNoone)) return;
    Call(kslFunc_part_type_destroy, self, other, Get(self, kslVar_smoke));
    Call(kslFunc_part_type_destroy, self, other, Get(self, kslVar_ember));
    Call(kslFunc_part_emitter_destroy, self, other, Get(self, kslVar_particleSystem),
         Get(self, kslVar_particleEmitter));
    Call(kslFunc_part_system_destroy, self, other, Get(self, kslVar_particleSystem));
    for (const CompiledNameCell* v :
         {&kslVar_particleSystem, &kslVar_particleEmitter, &kslVar_smoke, &kslVar_ember}) {
        Set(self, *v, kNoone);
    }
}

} // namespace

void ksl_Object_Smoker_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value system = Call(kslFunc_part_system_create, self, other);
    Set(self, kslVar_particleSystem, system);
    Call(kslFunc_part_system_automatic_draw, self, other, system, false);
    Set(self, kslVar_particleEmitter, Call(kslFunc_part_emitter_create, self, other, system));

    const Value smoke = Call(kslFunc_part_type_create, self, other);
    Set(self, kslVar_smoke, smoke);
    Call(kslFunc_part_type_sprite, self, other, smoke, spr::sSmoke, true, true, false);
    Call(kslFunc_part_type_orientation, self, other, smoke, 0, 360, 1, 0.1, false);
    Call(kslFunc_part_type_speed, self, other, smoke, 0, 0.3, 0, 0);
    Call(kslFunc_part_type_direction, self, other, smoke, 180, 360, 0, 0);
    Call(kslFunc_part_type_gravity, self, other, smoke, 0.025, kUp);
    Call(kslFunc_part_type_life, self, other, smoke, 60, 90);
    Call(kslFunc_part_type_colour_hsv, self, other, smoke, 0, 0, 0, 0, 0, 7);

    const Value ember = Call(kslFunc_part_type_create, self, other);
    Set(self, kslVar_ember, ember);
    Call(kslFunc_part_type_sprite, self, other, ember, spr::sEmber, true, false, false);
    Call(kslFunc_part_type_life, self, other, ember, 30, 90);
    Call(kslFunc_part_type_speed, self, other, ember, 0, 0.1, 0, 0);
    Call(kslFunc_part_type_direction, self, other, ember, 0, 360, 0, 0.05);
    Call(kslFunc_part_type_gravity, self, other, ember, 0.02, kUp);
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
