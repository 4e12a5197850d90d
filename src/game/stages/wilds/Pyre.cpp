// Pyre: the burning pyre of the champion's screen. Its particles (dark
// smoke and rising embers) run on the engine's own update and drawing;
// with a tournament it takes the champion's colour. It releases its system
// and types when it goes (at its Destroy or the room's end), so that every
// visit of the screen does not leave a particle system behind.
#include "GameCode.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "stages/OwnedParticles.h"
#include "stages/SmokeAndEmbers.h"

using namespace ksl;

namespace {

constexpr double kPyreEllipse = 1, kPyreLinear = 0;  // the emitter's region shape and distribution

void PyreRelease(CInstance* self, CInstance* other) {
    ReleaseParticles(self, other, {&kslVar_smoke, &kslVar_ember}, kslVar_particleEmitter, kslVar_particleSystem);
}

}  // namespace

void ksl_Object_Pyre_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const Value sys = Call(kslFunc_part_system_create, self, other);
    Set(self, kslVar_particleSystem, sys);
    Set(self, kslVar_particleEmitter, Call(kslFunc_part_emitter_create, self, other, sys));
    makeSmokeAndEmbers(self, other);

    // The champion: the first entry of the bracket's last round, counted
    // from 0.
    if (!Exists(self, other, obj::Tournament)) return;
    const double history = RealOf(obj::Tournament, kslVar_bracketHistory);
    const double rounds = Call(kslFunc_ds_list_size, self, other, history).Real();
    const double last = Call(kslFunc_ds_list_find_value, self, other, history, rounds - 1).Real();
    const double champion = Call(kslFunc_ds_list_find_value, self, other, last, 0).Real();
    Set(self, kslVar_image_blend, getPlayerColor(self, other, champion + 1));
}

void ksl_Object_Pyre_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double f = RealOf(obj::System, kslVar_frame);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const Value sys = Get(self, kslVar_particleSystem), emit = Get(self, kslVar_particleEmitter);
    Call(kslFunc_part_emitter_region, self, other, sys, emit, x - 16, x + 16, y - 16, y - 2, kPyreEllipse, kPyreLinear);
    if (Eq(Mod(f, 6), 0)) Call(kslFunc_part_emitter_burst, self, other, sys, emit, Get(self, kslVar_smoke), 1);
    if (Eq(Mod(f, 5), 0)) Call(kslFunc_part_emitter_burst, self, other, sys, emit, Get(self, kslVar_ember), 1);
}

void ksl_Object_Pyre_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    PyreRelease(self, other);
}

void ksl_Object_Pyre_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    PyreRelease(self, other);
}
