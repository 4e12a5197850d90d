// Rain: streaks of rain over the view, leaning slowly from side to side,
// heavier or lighter with the room's intensity (its creation code sets
// it). It owns its particle system, emitter and type, advances the system
// itself (not while the match is paused) and draws it additively. Any of
// its three release events may run after another: each handle is released
// once and set to -1.
#include <cmath>

#include "GameCode.h"
#include "fencer/Camera.h"
#include "match/StepDriver.h"
#include "stages/OwnedParticles.h"

using namespace ksl;

namespace {

constexpr double kSpeed = 13;
constexpr double kLine = 3, kRainLinear = 0;  // the emitter's region shape and distribution
constexpr double kAdditive = 1, kNormal = 0;

void Release(CInstance* self, CInstance* other) {
    ReleaseParticles(self, other, {&kslVar_particleType}, kslVar_particleEmitter, kslVar_particleSystem);
}

}  // namespace

void ksl_Object_Rain_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value sys = Call(kslFunc_part_system_create, self, other);
    Set(self, kslVar_particleSystem, sys);
    Set(self, kslVar_particleEmitter, Call(kslFunc_part_emitter_create, self, other, sys));
    const Value drop = Call(kslFunc_part_type_create, self, other);
    Set(self, kslVar_particleType, drop);
    Call(kslFunc_part_type_sprite, self, other, drop, spr::sRainDrop, false, false, true);
    Call(kslFunc_part_type_speed, self, other, drop, kSpeed, kSpeed + 0.5, 0, 0);
    // A drop falls about one and a half view heights.
    const double life = screenHeight(self, other) * 1.5 / (kSpeed + 1);
    Call(kslFunc_part_type_life, self, other, drop, life, life);
    Call(kslFunc_part_type_color_hsv, self, other, drop, 0, 0, 0, 0, 50, 255);
    Call(kslFunc_part_system_automatic_draw, self, other, sys, false);
    Call(kslFunc_part_system_automatic_update, self, other, sys, false);
    Set(self, kslVar_intensity, 1);
}

void ksl_Object_Rain_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    const double f = RealOf(obj::System, kslVar_frame);
    const Value sys = Get(self, kslVar_particleSystem), drop = Get(self, kslVar_particleType);
    Call(kslFunc_part_system_update, self, other, sys);
    const double dir = 270 + 5 * std::sin(f / 190);
    Call(kslFunc_part_type_direction, self, other, drop, dir - 2, dir + 2, 0, 0.1);
    Call(kslFunc_part_type_orientation, self, other, drop, 270 + dir - 2, 270 + dir + 2, 0, 0.1, false);
    const double top = cameraTop(self, other) - 8;
    Call(kslFunc_part_emitter_region, self, other, sys, Get(self, kslVar_particleEmitter),
         cameraLeft(self, other) - 160, cameraRight(self, other) + 160, top, top, kLine, kRainLinear);
    const double intensity = Real(self, kslVar_intensity);
    Call(kslFunc_part_emitter_burst, self, other, sys, Get(self, kslVar_particleEmitter), drop,
         intensity * 20 + intensity * 15 * std::fabs(std::sin(f / 60)));
}

void ksl_Object_Rain_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_set_blend_mode, self, other, kAdditive);
    Call(kslFunc_part_system_drawit, self, other, Get(self, kslVar_particleSystem));
    Call(kslFunc_draw_set_blend_mode, self, other, kNormal);
}

void ksl_Object_Rain_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}

void ksl_Object_Rain_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}

void ksl_Object_Rain_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}
