/*
 * Reads the keyboard, mouse buttons and gamepads through the engine's functions and keeps the
 * mouse state in globals. The button and axis readers ask the engine at each call and give 0 while
 * their device's enable flag is off. The mouse works in two stages: zq_mouse_update adds up wheel
 * turns, and zq_mouse_next moves the sum into the frame's delta, refreshes the position and starts
 * a new sum. Expressions read those globals, so zq_mouse_next has to run before the evaluations of
 * a frame.
 */
#include "zq/inputs/Devices.h"

#include "Graphics/Graphics_Window.h"
#include "IO/IO_Main.h"
#include "IO/IO_MouseRoom.h"

namespace ksl {

namespace {

constexpr double kMbLeft = 1, kMbRight = 2, kMbMiddle = 3;
// The engine's constants of buttons 0 to 9, and of the stick axes.
constexpr double kPadButtons[] = {32769, 32770, 32771, 32772, 32774, 32776, 32773, 32775, 32777, 32778};
// The position in the table is the library's axis number, so the order must stay x before y, left
// stick before right.
constexpr double kStickAxes[] = {32785, 32786, 32787, 32788};
// The engine reports the d-pad as four buttons; zq_gamepad_axis combines them into axes 4 and 5.
constexpr double kPadUp = 32781, kPadDown = 32782, kPadLeft = 32783, kPadRight = 32784;

double Flag(const Value& v) { return v.Real() > 0.5 ? 1 : 0; }

double MouseButton(CInstance* self, CInstance* other, double button) {
    if (!IsGlobal(kslVar_g_zq_mouse_is_enabled)) return 0;
    return Flag(Call(kslFunc_mouse_check_button, self, other, button));
}

// Does not look at the enable flag; both callers test it first.
double PadCheck(CInstance* self, CInstance* other, double pad, double constant) {
    return Flag(Call(kslFunc_gamepad_button_check, self, other, pad, constant));
}

// The mouse of device 0 in GUI coordinates, and the rectangle the
// application surface is drawn in, in window pixels.
void GuiMouse(double* x, double* y) {
    // The casts below cut the fraction towards zero, so 103.8 becomes 103 and tiny shifts do not
    // count as movement.
    float gx = 0, gy = 0;
    IO_WindowToGui(static_cast<float>(Window_GetMouseX()), static_cast<float>(Window_GetMouseY()), &gx, &gy);
    *x = static_cast<int>(gx);
    *y = static_cast<int>(gy);
}

}  // namespace

double zq_keyboard_check(CInstance* self, CInstance* other, double key) {
    if (!IsGlobal(kslVar_g_zq_keyboard_is_enabled)) return 0;
    return Call(kslFunc_keyboard_check, self, other, static_cast<double>(Int(key))).True() ? 1 : 0;
}

double zq_mouse_get_btLeft(CInstance* self, CInstance* other) { return MouseButton(self, other, kMbLeft); }
double zq_mouse_get_btRight(CInstance* self, CInstance* other) { return MouseButton(self, other, kMbRight); }
double zq_mouse_get_btMiddle(CInstance* self, CInstance* other) { return MouseButton(self, other, kMbMiddle); }

// Counts device slots even while gamepads are disabled; loops over them then simply read 0
// everywhere.
double zq_gamepad_get_count(CInstance* self, CInstance* other) {
    return Call(kslFunc_gamepad_get_device_count, self, other).Real();
}

double zq_gamepad_isConnected(CInstance* self, CInstance* other, double pad) {
    return Call(kslFunc_gamepad_is_connected, self, other, pad).True() ? 1 : 0;
}

double zq_gamepad_button(CInstance* self, CInstance* other, double pad, double button) {
    if (!IsGlobal(kslVar_g_zq_gamepad_is_enabled)) return 0;
    const int b = Int(button);
    // The range test guards the table access, since the index can come from an expression the
    // player or game wrote.
    if (b < 0 || b > 9) return 0;
    return PadCheck(self, other, pad, kPadButtons[b]);
}

double zq_gamepad_axis(CInstance* self, CInstance* other, double pad, double axis) {
    if (!IsGlobal(kslVar_g_zq_gamepad_is_enabled)) return 0;
    const int a = Int(axis);
    // Stick values are passed on as the engine gives them, with no threshold added here.
    if (a >= 0 && a <= 3) return Call(kslFunc_gamepad_axis_value, self, other, pad, kStickAxes[a]).Real();
    // Opposite directions held together cancel: right alone gives 1, left alone -1, both 0.
    if (a == 4) return PadCheck(self, other, pad, kPadRight) - PadCheck(self, other, pad, kPadLeft);
    if (a == 5) return PadCheck(self, other, pad, kPadDown) - PadCheck(self, other, pad, kPadUp);
    return 0;
}

void zq_mouse_update(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_mouse_update");
    if (!IsGlobal(kslVar_g_zq_mouse_is_enabled)) return;
    double turn = Call(kslFunc_mouse_wheel_up, self, other).Real() - Call(kslFunc_mouse_wheel_down, self, other).Real();
    // Several engine steps may pass before the next input frame, so turns are added and not
    // overwritten: up, up, down leaves 1.
    SetGlobal(kslVar_g_zq_mouse_wheelDeltaNext, GlobalReal(kslVar_g_zq_mouse_wheelDeltaNext) + turn);
}

void zq_mouse_next(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_mouse_next");
    if (IsGlobal(kslVar_g_zq_mouse_is_enabled)) {
        int left = 0, top = 0, right = 0, bottom = 0;
        // The position is scaled from the size of this rectangle to the screen size. With a width
        // of 1280, a GUI x of 320 and a screen width of 640, x becomes 320 / 1280 * 640 = 160.
        Window_GetApplicationRect(&left, &top, &right, &bottom);
        double gx = 0, gy = 0;
        GuiMouse(&gx, &gy);
        // A rectangle of no width or height keeps the last position.
        double x = right > left ? gx / (right - left) * GlobalReal(kslVar_g_zq_screen_width) : GlobalReal(kslVar_g_zq_mouse_pos_x);
        double y = bottom > top ? gy / (bottom - top) * GlobalReal(kslVar_g_zq_screen_height) : GlobalReal(kslVar_g_zq_mouse_pos_y);
        // Must be worked out before the globals are overwritten below, as they still hold the last
        // frame's position.
        bool moved = !Eq(x, GlobalReal(kslVar_g_zq_mouse_pos_x)) || !Eq(y, GlobalReal(kslVar_g_zq_mouse_pos_y));
        SetGlobal(kslVar_g_zq_mouse_moved, moved ? 1 : 0);
        SetGlobal(kslVar_g_zq_mouse_pos_x, x);
        SetGlobal(kslVar_g_zq_mouse_pos_y, y);
        SetGlobal(kslVar_g_zq_mouse_wheelDelta, Global(kslVar_g_zq_mouse_wheelDeltaNext));
    } else {
        // The position globals stay as they were, so a disabled mouse rests at its last place
        // without movement or wheel.
        SetGlobal(kslVar_g_zq_mouse_moved, 0);
        SetGlobal(kslVar_g_zq_mouse_wheelDelta, 0);
    }
    // Cleared in both cases: a turn counts in one frame only, and turns gathered before the mouse
    // was disabled do not show up later.
    SetGlobal(kslVar_g_zq_mouse_wheelDeltaNext, 0);
}

}  // namespace ksl

KSL_SCRIPT(zq_keyboard_check)
KSL_SCRIPT(zq_mouse_get_btLeft)
KSL_SCRIPT(zq_mouse_get_btRight)
KSL_SCRIPT(zq_mouse_get_btMiddle)
KSL_SCRIPT(zq_gamepad_get_count)
KSL_SCRIPT(zq_gamepad_isConnected)
KSL_SCRIPT(zq_gamepad_button)
KSL_SCRIPT(zq_gamepad_axis)
KSL_SCRIPT(zq_mouse_update)
KSL_SCRIPT(zq_mouse_next)
