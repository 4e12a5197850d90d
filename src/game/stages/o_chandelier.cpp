// o_chandelier: the great chandelier of the castle's centre room. It swings
// on its chain between -10 and +10 degrees with a constant pull toward the
// vertical, squeaks each time it passes the bottom, hums with a loop that
// follows the chain's end (the Empty `bottom`) and glows with a flickering
// additive light. Scenery: it stands still while the game is paused.
#include "GameCode.h"
#include "match/StepDriver.h"
#include "presentation/DrawingEffectScripts.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kChain = 250;       // pivot to the chandelier end of the chain
constexpr double kPull = 0.01;       // degrees per step per step toward the vertical
constexpr double kSqueakBelow = 100;  // the squeak sounds this far below the pivot
constexpr double kAdditive = 1, kNormal = 0;

// The chain's end for the swing angle, from the pivot.
void PlaceBottom(CInstance* self, CInstance* other) {
    const double along = 270 + Real(self, kslVar_angle), bottom = Real(self, kslVar_bottom);
    SetOf(bottom, kslVar_x, Real(self, kslVar_x) + Call(kslFunc_lengthdir_x, self, other, kChain, along).Real());
    SetOf(bottom, kslVar_y, Real(self, kslVar_y) + Call(kslFunc_lengthdir_y, self, other, kChain, along).Real());
}

void Squeak(CInstance* self, CInstance* other) {
    playSoundAtLoopEffect(self, other, snd::sfxChainSqueak1, Real(self, kslVar_x), Real(self, kslVar_y) + kSqueakBelow,
                          0, 2);
}

void DrawFrame(CInstance* self, CInstance* other, double frame, double angle, double colour, double alpha) {
    Call(kslFunc_draw_sprite_ext, self, other, Get(self, kslVar_sprite_index), frame, Get(self, kslVar_x),
         Get(self, kslVar_y), Get(self, kslVar_image_xscale), Get(self, kslVar_image_yscale), angle, colour, alpha);
}

}  // namespace

void ksl_Object_o_chandelier_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_overrideDepth, 20);
    Set(self, kslVar_spin_speed, 0);
    Set(self, kslVar_angle, -10);
    Set(self, kslVar_bottom, Call(kslFunc_instance_create, self, other, 0, 0, obj::Empty));
    PlaceBottom(self, other);
    const Value sound =
        Call(kslFunc_choose, self, other, snd::sfxChandelier1, snd::sfxChandelier2, snd::sfxChandelier3);
    Set(self, kslVar_soundLoop, playSoundAtLoopEffect(self, other, sound.Real(), Real(self, kslVar_x),
                                                      Real(self, kslVar_y), 1, 1, Real(self, kslVar_bottom)));
    Set(self, kslVar_dir, 0);
    Set(self, kslVar_foo, 0);
    Set(self, kslVar_pv, Get(self, kslVar_view_angle, 0));
    Set(self, kslVar_alarm, 3, At(0));
}

// The glow flickers every second step; while paused the alarm only re-arms.
void ksl_Object_o_chandelier_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, 2, At(0));
    if (!paused(self, other)) Set(self, kslVar_foo, Call(kslFunc_choose, self, other, 1, 2, 3));
}

// The swing: a squeak each time the angle changes sign.
void ksl_Object_o_chandelier_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    chandelierFlames(self, other);
    if (Gt(Real(self, kslVar_angle), 0)) {
        Add(self, kslVar_spin_speed, -kPull);
        if (Eq(Real(self, kslVar_dir), 0)) Squeak(self, other);
        Set(self, kslVar_dir, 1);
    } else {
        Add(self, kslVar_spin_speed, kPull);
        if (Eq(Real(self, kslVar_dir), 1)) Squeak(self, other);
        Set(self, kslVar_dir, 0);
    }
    Add(self, kslVar_angle, Real(self, kslVar_spin_speed));
    PlaceBottom(self, other);
    Set(self, kslVar_image_angle, Get(self, kslVar_angle));
}

void ksl_Object_o_chandelier_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_audio_stop_sound, self, other, Get(self, kslVar_soundLoop));
}

// The chandelier, then its glow added over it in a warm hue drawn anew
// each frame (from the shared generator, on every device alike).
void ksl_Object_o_chandelier_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double angle = Real(self, kslVar_image_angle);
    DrawFrame(self, other, 0, angle, Real(self, kslVar_image_blend), 1);
    Call(kslFunc_draw_set_blend_mode, self, other, kAdditive);
    const Value hue = Call(kslFunc_random, self, other, 40);
    const double glow = Call(kslFunc_make_color_hsv, self, other, hue, 100, 255).Real();
    DrawFrame(self, other, Real(self, kslVar_foo), angle + Real(self, kslVar_pv) * 3.5, glow, 0.35);
    Call(kslFunc_draw_set_blend_mode, self, other, kNormal);
}
