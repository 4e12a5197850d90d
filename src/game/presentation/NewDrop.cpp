// NewDrop: a sword the mouse drags with the left button and spins with the
// right. Released, it keeps the mouse's last movement as its speed, falls
// in speed and turns; when its far end touches a block its speed and spin
// change as on a tip-over. It never adds its speed to its position.
#include <cmath>

#include "GameCode.h"
#include "fencer/MotionUtilities.h"
#include "presentation/Colours.h"

using namespace ksl;

namespace {

constexpr double kMouseLeft = 1;

double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// From the drop to each end of the sword: half its width.
double Reach(CInstance* self, CInstance* other) {
    return Call(kslFunc_sprite_get_width, self, other, spr::sSword).Real() / 2;
}

}  // namespace

void ksl_Object_NewDrop_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_frameAngle, 0);
    Set(self, kslVar_angleSpeed, 0);
}

// While held it neither turns nor loses spin.
void ksl_Object_NewDrop_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Call(kslFunc_mouse_check_button, self, other, kMouseLeft).True()) return;
    applyGravity(self, other, 0.33);
    Set(self, kslVar_hspd, Clamp(Real(self, kslVar_hspd), -5, 5));
    Set(self, kslVar_vspd, Clamp(Real(self, kslVar_vspd), -5, 5));
    double r = Reach(self, other), a = Real(self, kslVar_frameAngle);
    double endX = Real(self, kslVar_x) + Call(kslFunc_lengthdir_x, self, other, r, a).Real();
    double endY = Real(self, kslVar_y) + Call(kslFunc_lengthdir_y, self, other, r, a).Real();
    if (Call(kslFunc_position_meeting, self, other, endX, endY, obj::Block).True()) {
        double hspd = Real(self, kslVar_hspd) - Call(kslFunc_angle_difference, self, other, a, 270).Real() * 0.1;
        Set(self, kslVar_angleSpeed, hspd * 10);
        double vspd = std::fabs(Real(self, kslVar_vspd)) * -0.25 - std::fabs(hspd);
        Set(self, kslVar_vspd, vspd);
        Set(self, kslVar_hspd, hspd * 0.25);
    }
    Add(self, kslVar_frameAngle, Real(self, kslVar_angleSpeed));
    Set(self, kslVar_angleSpeed, Real(self, kslVar_angleSpeed) * 0.97);
}

// Global left button, every step it is held: on the mouse, without speed.
void ksl_Object_NewDrop_Mouse_50(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_x, Get(self, kslVar_mouse_x));
    Set(self, kslVar_y, Get(self, kslVar_mouse_y));
    Set(self, kslVar_hspd, 0);
    Set(self, kslVar_vspd, 0);
}

// Global left released: the mouse's movement since the previous step.
void ksl_Object_NewDrop_Mouse_56(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_x, Get(self, kslVar_mouse_x));
    Set(self, kslVar_y, Get(self, kslVar_mouse_y));
    Set(self, kslVar_hspd, Real(self, kslVar_x) - Real(self, kslVar_xprevious));
    Set(self, kslVar_vspd, Real(self, kslVar_y) - Real(self, kslVar_yprevious));
}

// Global right pressed.
void ksl_Object_NewDrop_Mouse_54(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Add(self, kslVar_angleSpeed, 10);
}

// The blade through the drop to its far end, the drop's sprite at that
// end, then the drop itself.
void ksl_Object_NewDrop_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    double r = Reach(self, other), a = Real(self, kslVar_frameAngle);
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    auto dx = [&](double angle) { return Call(kslFunc_lengthdir_x, self, other, r, angle).Real(); };
    auto dy = [&](double angle) { return Call(kslFunc_lengthdir_y, self, other, r, angle).Real(); };
    Call(kslFunc_draw_sprite_ext, self, other, spr::sSword, 0, x + dx(a + 180), y + dy(a + 180), 1, 1, a, kWhite, 1);
    Call(kslFunc_draw_sprite_ext, self, other, Get(self, kslVar_sprite_index), 0, x + dx(a), y + dy(a), 1, 1, a, kWhite,
         1);
    Call(kslFunc_draw_self, self, other);
}
