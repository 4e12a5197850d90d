// o_falling: a yellow figure without a sprite of its own that drifts at
// random, turning and changing its animation speed, within a band of its
// room and near its starting column; it returns the game to the main menu
// after 1200 steps, or at once when either player presses attack.
#include "GameCode.h"
#include "input/ButtonQueries.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

// A fresh random fraction in [0, 1), less a half.
double Jitter(CInstance* self, CInstance* other) {
    return Call(kslFunc_random, self, other, 100).Real() / 100 - 0.5;
}

}  // namespace

void ksl_Object_o_falling_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_image_blend, kYellow);
    Set(self, kslVar_image_speed, 0.33);
    Set(self, kslVar_image_angle, -90);
    Set(self, kslVar_image_xscale, 0.5);
    Set(self, kslVar_image_yscale, 0.5);
    Set(self, kslVar_alarm, 1200, At(0));
}

void ksl_Object_o_falling_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_room_goto, self, other, rm::rMainMenu);
}

void ksl_Object_o_falling_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_image_angle, Jitter(self, other) * 10);
    double speed = Real(self, kslVar_image_speed) + Jitter(self, other) * 0.1;
    if (Gt(speed, 0.5)) speed = 0.5;
    if (Lt(speed, -0.5)) speed = -0.5;
    Set(self, kslVar_image_speed, speed);
    Add(self, kslVar_vspeed, Jitter(self, other) * 0.1);
    Add(self, kslVar_hspeed, Jitter(self, other) * 0.1);
    Set(self, kslVar_friction, 0.005);
    // Within a band of the room's height and 30 pixels of its start column.
    const double y = Real(self, kslVar_y), vspeed = Real(self, kslVar_vspeed);
    if ((Lt(y, 30) && Lt(vspeed, 0)) || (Gt(y, 100) && Gt(vspeed, 0))) Set(self, kslVar_vspeed, -vspeed);
    const double x = Real(self, kslVar_x), xstart = Real(self, kslVar_xstart), hspeed = Real(self, kslVar_hspeed);
    if ((Lt(x, xstart - 30) && Lt(hspeed, 0)) || (Gt(x, xstart + 30) && Gt(hspeed, 0))) Set(self, kslVar_hspeed, hspeed * -0.5);
    if (Gt(Real(self, kslVar_speed), 1.5)) Set(self, kslVar_speed, 1.5);
    Set(self, kslVar_depth, Eq(Call(kslFunc_choose, self, other, 0, 0, 1).Real(), 1) ? 2001 : 0);
    if (True(keyweave_pressed_any_player(self, other, Value(inputAttack)))) Call(kslFunc_room_goto, self, other, rm::rMainMenu);
}
