// ParticleWaterfall: a waterfall of drops that burst into mist where they
// die. It owns its particle system, emitter and two types, and advances
// the system itself, a drop a step, so the spray freezes with a paused
// match. Everything it owns goes at its Destroy or at the room's end,
// once: a released handle is set to -1 and not released again.
#include "GameCode.h"
#include "match/StepDriver.h"
#include "stages/OwnedParticles.h"

using namespace ksl;

namespace {

constexpr bool kAnimate = true, kStretch = true, kRandomFrame = true;
constexpr double kRectangle = 0, kWaterfallLinear = 0;  // the emitter's region shape and distribution
constexpr double kDestroyEvent = 1;

}  // namespace

void ksl_Object_ParticleWaterfall_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value sys = Call(kslFunc_part_system_create, self, other);
    Set(self, kslVar_pSys, sys);
    Set(self, kslVar_pEmit, Call(kslFunc_part_emitter_create, self, other, sys));
    const Value water = Call(kslFunc_part_type_create, self, other);
    Set(self, kslVar_pWater, water);
    const Value mist = Call(kslFunc_part_type_create, self, other);
    Set(self, kslVar_pMist, mist);

    Call(kslFunc_part_type_sprite, self, other, water, Get(self, kslVar_sprite_index), !kAnimate, kStretch,
         kRandomFrame);
    Call(kslFunc_part_type_gravity, self, other, water, 0.33, 270);
    Call(kslFunc_part_type_life, self, other, water, 30, 35);
    Call(kslFunc_part_type_direction, self, other, water, 269, 271, 0, 0.1);

    Call(kslFunc_part_type_sprite, self, other, mist, spr::sSmoke, kAnimate, kStretch, !kRandomFrame);
    Call(kslFunc_part_type_gravity, self, other, mist, 0.01, 90);
    Call(kslFunc_part_type_life, self, other, mist, 40, 60);
    Call(kslFunc_part_type_direction, self, other, mist, 0, 180, 0, 0.1);
    Call(kslFunc_part_type_speed, self, other, mist, 0, 1, 0, 0);

    Call(kslFunc_part_type_death, self, other, water, 1, mist);
    Call(kslFunc_part_type_alpha1, self, other, mist, 0.7);
    Call(kslFunc_part_type_blend, self, other, mist, 1);
    Call(kslFunc_part_system_automatic_update, self, other, sys, 0);
}

void ksl_Object_ParticleWaterfall_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    const Value sys = Get(self, kslVar_pSys), emit = Get(self, kslVar_pEmit);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    Call(kslFunc_part_system_update, self, other, sys);
    Call(kslFunc_part_system_depth, self, other, sys, Get(self, kslVar_depth));
    Call(kslFunc_part_emitter_region, self, other, sys, emit, x - 2, x + 2, y - 4, y, kRectangle, kWaterfallLinear);
    Call(kslFunc_part_emitter_burst, self, other, sys, emit, Get(self, kslVar_pWater), 1);
}

void ksl_Object_ParticleWaterfall_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ReleaseParticles(self, other, {&kslVar_pWater, &kslVar_pMist}, kslVar_pEmit, kslVar_pSys);
}

// A room's instances go at its end without their Destroy event.
void ksl_Object_ParticleWaterfall_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_perform, self, other, kDestroyEvent, 0);
}
