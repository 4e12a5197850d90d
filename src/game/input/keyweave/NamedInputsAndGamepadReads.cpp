/*
 * Keeps the named inputs of a manager and reads their keyboard and gamepad bindings as values from
 * 0 to 1. Inputs are registered with their defaults, the defaults are copied into the custom maps,
 * and the manager's poll passes those bindings to the two check functions. A table translates each
 * gamepad code for the interface in use, gamepad or joystick. The analog and direction scripts
 * touch no device: they read the inputsDown map that the last poll filled, so they follow the
 * manager's begin step.
 */
#include "input/keyweave/NamedInputsAndGamepadReads.h"

#include <cmath>

#include "input/keyweave/PadSlotsAndManagerLookup.h"

namespace ksl {

namespace {

// How one interface reads a gamepad input code.
enum class Read { Nothing, PadButton, PadAxis, JoyButton, JoyX, JoyY };
// The arg field matters only to PadAxis and JoyButton reads. A PadButton read uses the input code
// itself as the button, which lets one kButton serve many rows.
struct Source {
    Read read;
    int arg;  // the axis constant or the joystick button
    bool negated;
};
struct Row {
    int code;
    Source pad, joystick;  // directInput 0 and 1
};

constexpr Source kButton{Read::PadButton, 0, false};
constexpr Source kNone{Read::Nothing, 0, false};
constexpr Source Axis(int axis, bool negated = false) { return {Read::PadAxis, axis, negated}; }
constexpr Source JoyButton(int button) { return {Read::JoyButton, button, false}; }

// Opposite stick directions share one axis and differ in the sign. With the left stick's
// horizontal axis at -0.8, kLeftStickLeft reads 0.8 and kLeftStickRight is clamped to 0. The right
// stick has no joystick source, so its four codes read 0 when directInput is 1.
const Row kRows[] = {
    {gp_face1, kButton, JoyButton(1)},      {gp_face2, kButton, JoyButton(2)},
    {gp_face3, kButton, JoyButton(3)},      {gp_face4, kButton, JoyButton(4)},
    {gp_shoulderlb, kButton, JoyButton(7)}, {gp_shoulderrb, kButton, JoyButton(8)},
    {gp_select, kButton, JoyButton(5)},     {gp_start, kButton, JoyButton(6)},
    {kLeftStickDown, Axis(gp_axislv), {Read::JoyY, 0, false}},
    {kLeftStickLeft, Axis(gp_axislh, true), {Read::JoyX, 0, true}},
    {kLeftStickRight, Axis(gp_axislh), {Read::JoyX, 0, false}},
    {kLeftStickUp, Axis(gp_axislv, true), {Read::JoyY, 0, true}},
    {kRightStickDown, Axis(gp_axisrv), kNone},
    {kRightStickLeft, Axis(gp_axisrh, true), kNone},
    {kRightStickRight, Axis(gp_axisrh), kNone},
    {kRightStickUp, Axis(gp_axisrv, true), kNone},
};
// Every other code, the shoulders, stick clicks, d-pad and the trigger codes
// 105 and 110 among them: a gamepad button of that number, never a
// joystick input.
constexpr Row kOtherCode{0, kButton, kNone};

// A code without a row is no error. The shared fallback's own code of 0 is never used, since the
// read takes the caller's code.
const Row& RowOf(int code) {
    for (const Row& row : kRows) {
        if (row.code == code) return row;
    }
    return kOtherCode;
}

double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Buttons come out as exactly 0 or 1, sticks as the clamped travel in the wanted direction, so
// that both can be compared with the same thresholds.
double ReadSource(CInstance* self, CInstance* other, const Source& s, double slot, const Value& code) {
    auto stick = [&](const Value& v) { return Clamp01(s.negated ? -v.Real() : v.Real()); };
    auto button = [](const Value& v) { return v.Real() > 0.5 ? 1.0 : 0.0; };
    switch (s.read) {
    case Read::PadButton: return button(Call(kslFunc_gamepad_button_check, self, other, slot, code));
    case Read::PadAxis: return stick(Call(kslFunc_gamepad_axis_value, self, other, slot, s.arg));
    case Read::JoyButton: return button(Call(kslFunc_joystick_check_button, self, other, slot, s.arg));
    case Read::JoyX: return stick(Call(kslFunc_joystick_xpos, self, other, slot));
    case Read::JoyY: return stick(Call(kslFunc_joystick_ypos, self, other, slot));
    case Read::Nothing: break;
    }
    return 0;
}

// The gamepad inputs that a remap may pick, earliest first.
const int kPickOrder[] = {gp_face1,        gp_face2,      gp_face3,         gp_face4,       gp_select,
                          gp_start,        gp_shoulderl,  gp_shoulderr,     gp_shoulderlb,  gp_shoulderrb,
                          gp_stickl,       gp_stickr,     kLeftStickUp,     kLeftStickDown, kLeftStickLeft,
                          kLeftStickRight, kRightStickUp, kRightStickDown,  kRightStickLeft, kRightStickRight,
                          kLeftTrigger,    kRightTrigger, gp_padd,          gp_padu,        gp_padl,
                          gp_padr};

}  // namespace

// The order of these calls is the order of the inputs list, which also sets the rows of the
// remapping screen and the fields of a recording. Each name should be added once: a repeat enters
// the list again, while ds_map_add keeps the first bindings.
void keyweave_add_input(CInstance* self, CInstance* other, const Value& name, const Value& key,
                        const Value& pad) {
    ScriptTraceScope trace("ksl_Script_keyweave_add_input");
    Call(kslFunc_ds_list_add, self, other, Get(self, kslVar_inputs), name);
    Call(kslFunc_ds_map_add, self, other, Get(self, kslVar_defaultKeys), name, key);
    Call(kslFunc_ds_map_add, self, other, Get(self, kslVar_defaultGamepadInputs), name, pad);
}

void keyweave_load_default_keyboard_mapping(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_load_default_keyboard_mapping");
    // The contents are copied, not the map's handle, so later changes to customKeys leave the
    // defaults intact. Both maps must exist by now.
    Call(kslFunc_ds_map_copy, self, other, Get(self, kslVar_customKeys), Get(self, kslVar_defaultKeys));
}

void keyweave_load_default_gamepad_mapping(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_keyweave_load_default_gamepad_mapping");
    Call(kslFunc_ds_map_copy, self, other, Get(self, kslVar_customGamepadInputs),
         Get(self, kslVar_defaultGamepadInputs));
}

double keyweave_keyboard_check_direct(CInstance* self, CInstance* other, const Value& key) {
    ScriptTraceScope trace("ksl_Script_keyweave_keyboard_check_direct");
    // A name without an entry in customKeys arrives here as undefined and counts as not held.
    if (key.IsUndefined()) return 0;
    return Call(kslFunc_keyboard_check, self, other, key).True() ? 1 : 0;
}

// An input without a gamepad binding reads 0: handed on, the undefined
// code would be a wrong-type error of the gamepad functions every step.
double keyweave_check_gamepad_input(CInstance* self, CInstance* other, double slot, const Value& code,
                                    double mode) {
    ScriptTraceScope trace("ksl_Script_keyweave_check_gamepad_input");
    if (code.IsUndefined()) return 0;
    const Row& row = RowOf(code.Int());
    double value = ReadSource(self, other, True(mode) ? row.joystick : row.pad, slot, code);
    // The deadzone belongs to the manager that holds this slot under this interface, so a slot no
    // manager holds reads 0. Values are cut off, not rescaled: with a deadzone of 0.25, 0.2
    // becomes 0 while 0.25 and 0.3 pass unchanged.
    double manager = keyweave_find_inputmanager_child_by_gamepad(self, other, slot, mode);
    if (Lt(manager, 0) || Lt(value, RealOf(manager, kslVar_analogDeadzone))) return 0;
    return value;
}

// When several inputs are held, the earliest in kPickOrder wins, so a face button beats a tilted
// stick. A stick must pass 0.5, which keeps a slight tilt from being picked; -1 means that nothing
// did.
double keyweave_get_gamepad_input_down(CInstance* self, CInstance* other, double slot, double mode) {
    ScriptTraceScope trace("ksl_Script_keyweave_get_gamepad_input_down");
    for (int code : kPickOrder) {
        if (keyweave_check_gamepad_input(self, other, slot, code, mode) > 0.5) return code;
    }
    return -1;
}

// Without a player the first manager in `with` order answers.
Value keyweave_analog(CInstance* self, CInstance* other, const Value& name) {
    ScriptTraceScope trace("ksl_Script_keyweave_analog");
    // The body returns in its first pass, so the loop serves only to reach one manager, and the 0
    // below it is for when there is none.
    for (With w(self, other, obj::InputManager); w.Next();) {
        return Call(kslFunc_ds_map_find_value, self, other, Get(self, kslVar_inputsDown), name);
    }
    return Value(0);
}

// A player without a manager reads 0 after the finder's debug line.
Value keyweave_analog(CInstance* self, CInstance* other, const Value& name, const Value& player) {
    ScriptTraceScope trace("ksl_Script_keyweave_analog");
    double manager = keyweave_find_inputmanager_child_by_player(self, other, player);
    if (Lt(manager, 0)) return Value(0);
    // A name that this manager does not define gives undefined here, not 0.
    return Call(kslFunc_ds_map_find_value, self, other, Of(manager, kslVar_inputsDown), name);
}

double keyweave_direction(CInstance* self, CInstance* other, const Value& up, const Value& down,
                          const Value& left, const Value& right, const Value& player) {
    ScriptTraceScope trace("ksl_Script_keyweave_direction");
    auto value = [&](const Value& name) { return keyweave_analog(self, other, name, player).Real(); };
    // Opposite inputs cancel out: left and right held together count as neither. Up makes y
    // negative because y grows downwards, so right and up together give (1, -1), which
    // point_direction turns into 45 degrees. With no length left the answer is -1, which no real
    // direction can be.
    double x = value(right) - value(left);
    double y = value(down) - value(up);
    if (Eq(Call(kslFunc_point_distance, self, other, 0, 0, x, y).Real(), 0)) return -1;
    return Call(kslFunc_point_direction, self, other, 0, 0, x, y).Real();
}

// The signed shortest turn from b to a in degrees, from -180 up to but not including 180. For a =
// 10 and b = 350, the difference of -340 ends as 200 - 180 = 20; swapped, it gives -20. Adding
// 540, a full turn plus a half, keeps the outer Mod's operand positive even when the inner result
// is negative. Exactly opposite angles give -180.
double keyweave_tween(double a, double b) {
    ScriptTraceScope trace("ksl_Script_keyweave_tween");
    return Mod(Mod(a - b, 360) + 540, 360) - 180;
}

}  // namespace ksl

using namespace ksl;

// keyweave_analog and keyweave_direction are not in this list: they accept a varying number of
// arguments and have their own entry points below.
KSL_SCRIPT(keyweave_add_input)
KSL_SCRIPT(keyweave_load_default_keyboard_mapping)
KSL_SCRIPT(keyweave_load_default_gamepad_mapping)
KSL_SCRIPT(keyweave_keyboard_check_direct)
KSL_SCRIPT(keyweave_check_gamepad_input)
KSL_SCRIPT(keyweave_get_gamepad_input_down)
KSL_SCRIPT(keyweave_tween)

// With one argument the first manager answers; with two, the player's.
ScriptValue* ksl_Script_keyweave_analog(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                        ScriptValue** args) {
    Value name(Arg(argc, args, 0));
    return Return(result, argc > 1 ? keyweave_analog(self, other, name, Value(Arg(argc, args, 1)))
                                   : keyweave_analog(self, other, name));
}

// Four inputs and the player (1 when not given); fewer than four: -1.
ScriptValue* ksl_Script_keyweave_direction(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                           ScriptValue** args) {
    // The same -1 also reports inputs that cancel out or are at rest, so a script cannot tell the
    // two cases apart by the result.
    if (argc < 4) return Return(result, -1);
    auto arg = [&](int i) { return Value(Arg(argc, args, i)); };
    return Return(result, keyweave_direction(self, other, arg(0), arg(1), arg(2), arg(3),
                                             argc > 4 ? arg(4) : Value(1)));
}
