// Smoosher: a tall crushing column that is itself a solid block. It falls,
// lands with a thud, rests 60 steps, rises back to where it was placed and
// falls again. Its step is user event 2, which the match frame sends; the
// fencer's own step, later in the frame, tests whether it crushes him.
#include "presentation/SoundEffectScripts.h"
#include "stages/mines/Crusher.h"

using namespace ksl;

namespace {

constexpr double kRest = 60;  // steps on the ground before the rise
constexpr double kVaried = 2; // the landing sound's random pitch

// It stands on a block under either bottom corner. Still falling, it lands:
// the rest starts and the thud sounds; a rest that has run out turns it
// back up. Otherwise it falls faster.
void Landing(CInstance* self, CInstance* other) {
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double half = Real(self, kslVar_sprite_width) / 2;
    if (BlockAt(self, other, x - half, y) || BlockAt(self, other, x + half, y)) {
        if (Gt(Real(self, kslVar_vspd), 0)) {
            Set(self, kslVar_vspd, 0);
            Set(self, kslVar_timer, kRest);
            playSoundAtLoopEffect(self, other, snd::sfxSmoosh, x, y, 0, kVaried);
        }
        if (Lt(Real(self, kslVar_timer), 0)) Set(self, kslVar_moving, kCrusherRising);
    } else {
        Add(self, kslVar_vspd, kCrusherAccel);
    }
}

} // namespace

void ksl_Object_Smoosher_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    CrusherCreate(self, other, true);
    Set(self, kslVar_timer, 0);
}

// Its blood surface stays hidden; the rest timer runs in every phase.
void ksl_Object_Smoosher_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    CrusherStep(self, other, Landing);
    SetOf(Real(self, kslVar_blood), kslVar_visible, 0);
    Add(self, kslVar_timer, -1);
}

void ksl_Object_Smoosher_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    CrusherDestroy(self, other);
}

void ksl_Object_Smoosher_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_draw_self, self, other);
}
