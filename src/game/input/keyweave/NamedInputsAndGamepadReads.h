#pragma once
// Named inputs and gamepad reads: the defaults a manager defines, one key
// or one gamepad input read as a value of 0 to 1 through either pad
// interface, the first gamepad input held, and the value, direction and
// angle questions over a player's named inputs.

#include "GameCode.h"

namespace ksl {

// The engine's gamepad constants, and the library's own codes for the
// stick directions and the two trigger codes.
enum GamepadCode {
    gp_face1 = 32769, gp_face2, gp_face3, gp_face4, gp_shoulderl, gp_shoulderr, gp_shoulderlb, gp_shoulderrb,
    gp_select, gp_start, gp_stickl, gp_stickr, gp_padu, gp_padd, gp_padl, gp_padr,
    gp_axislh, gp_axislv, gp_axisrh, gp_axisrv,
    kLeftStickDown = 101, kLeftStickLeft, kLeftStickRight, kLeftStickUp, kLeftTrigger,
    kRightStickDown, kRightStickLeft, kRightStickRight, kRightStickUp, kRightTrigger,
};

// A named input with its default key and gamepad input, as the managers'
// children list them.
struct InputDefault {
    const char* name;
    int key, pad;
};

// Self is a manager: defines a named input with its default bindings
// (a name defined twice keeps its first bindings).
void keyweave_add_input(CInstance* self, CInstance* other, const Value& name, const Value& key,
                        const Value& pad);
void keyweave_load_default_keyboard_mapping(CInstance* self, CInstance* other);
void keyweave_load_default_gamepad_mapping(CInstance* self, CInstance* other);

// 1 while the key is held in this step; 0 for no key (undefined).
double keyweave_keyboard_check_direct(CInstance* self, CInstance* other, const Value& key);
// One gamepad input of a pad, 0 to 1 after its manager's dead zone; mode
// is a directInput value (0 gamepad functions, 1 joystick functions).
double keyweave_check_gamepad_input(CInstance* self, CInstance* other, double slot, const Value& code,
                                    double mode);
// The code of the first gamepad input held on the pad, -1 for none.
double keyweave_get_gamepad_input_down(CInstance* self, CInstance* other, double slot, double mode);

// A named input's value in this step: of the player's manager, or without
// a player of the first manager; 0 when there is no manager, undefined for
// a name the manager does not know.
Value keyweave_analog(CInstance* self, CInstance* other, const Value& name);
Value keyweave_analog(CInstance* self, CInstance* other, const Value& name, const Value& player);
// The direction of four named inputs in degrees, -1 for none.
double keyweave_direction(CInstance* self, CInstance* other, const Value& up, const Value& down,
                          const Value& left, const Value& right, const Value& player);
// The signed shortest turn from angle b to angle a, -180 up to 180.
double keyweave_tween(double a, double b);

}  // namespace ksl
