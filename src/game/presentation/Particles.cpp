// Particles: the one persistent owner of the game's flame and dust particle
// systems. It advances them itself, once per engine step unless the game is
// paused, and draws them in its own Draw event, flames under dust; the
// engine neither updates nor draws them.
#include "GameCode.h"
#include "match/StepDriver.h"

using namespace ksl;

namespace {

constexpr bool kOff = false, kAnimate = true, kStretch = false;

// A new system that the engine leaves alone.
Value ManualSystem(CInstance* self, CInstance* other) {
    Value system = Call(kslFunc_part_system_create, self, other);
    Call(kslFunc_part_system_automatic_update, self, other, system, kOff);
    Call(kslFunc_part_system_automatic_draw, self, other, system, kOff);
    return system;
}

}  // namespace

void ksl_Object_Particles_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Value torch = ManualSystem(self, other);
    Set(self, kslVar_torchSystem, torch);
    Set(self, kslVar_torchEmitter, Call(kslFunc_part_emitter_create, self, other, torch));
    Value flame = Call(kslFunc_part_type_create, self, other);
    Set(self, kslVar_torchParticle, flame);
    Call(kslFunc_part_type_sprite, self, other, flame, spr::sTorch, kAnimate, kStretch, false);
    Call(kslFunc_part_type_life, self, other, flame, 10, 30);
    Call(kslFunc_part_type_speed, self, other, flame, 0, 0.1, 0, 0);
    Call(kslFunc_part_type_direction, self, other, flame, 0, 360, 0, 0.05);
    Call(kslFunc_part_type_gravity, self, other, flame, 0.02, 90);

    Value dust = ManualSystem(self, other);
    Call(kslFunc_part_system_depth, self, other, dust, 0);
    Set(self, kslVar_dustSystem, dust);
    Set(self, kslVar_dustEmitter, Call(kslFunc_part_emitter_create, self, other, dust));
    Value grain = Call(kslFunc_part_type_create, self, other);
    Set(self, kslVar_dustParticle, grain);
    Call(kslFunc_part_type_sprite, self, other, grain, spr::sprFloorDust, kAnimate, kStretch, true);
    Call(kslFunc_part_type_size, self, other, grain, 0.3, 0.5, 0.01, 0.005);
    Call(kslFunc_part_type_life, self, other, grain, 5, 30);
    Call(kslFunc_part_type_speed, self, other, grain, 0.2, 0.5, 0, 0.025);
    Call(kslFunc_part_type_direction, self, other, grain, 0, 180, 0, 0.05);
    Call(kslFunc_part_type_gravity, self, other, grain, 0.01, 270);
    Call(kslFunc_part_type_alpha3, self, other, grain, 0, 0.1, 0);
}

// Once per engine step, whatever the match frame does; nothing while paused.
void ksl_Object_Particles_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    Call(kslFunc_part_system_update, self, other, Get(self, kslVar_torchSystem));
    Call(kslFunc_part_system_update, self, other, Get(self, kslVar_dustSystem));
}

void ksl_Object_Particles_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_part_system_drawit, self, other, Get(self, kslVar_torchSystem));
    Call(kslFunc_part_system_drawit, self, other, Get(self, kslVar_dustSystem));
}

// Their emitters and particles go with them.
void ksl_Object_Particles_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_part_system_destroy, self, other, Get(self, kslVar_torchSystem));
    Call(kslFunc_part_system_destroy, self, other, Get(self, kslVar_dustSystem));
}
