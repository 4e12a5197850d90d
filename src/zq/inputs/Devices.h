#pragma once
// The library's one contact with the input devices: keyboard, mouse
// buttons and gamepads, each silenced by its enable flag, and the
// library's own mouse state (position in room units, moved flag, wheel
// delta), gathered every engine step and taken over once per input frame.
//
// The wheel: a turn up counts +1 in the delta, a turn down -1.

#include "GameCode.h"

namespace ksl {

double zq_keyboard_check(CInstance* self, CInstance* other, double key);
double zq_mouse_get_btLeft(CInstance* self, CInstance* other);
double zq_mouse_get_btRight(CInstance* self, CInstance* other);
double zq_mouse_get_btMiddle(CInstance* self, CInstance* other);
double zq_gamepad_get_count(CInstance* self, CInstance* other);
double zq_gamepad_isConnected(CInstance* self, CInstance* other, double pad);
// Buttons 0 to 9: the four face buttons, right shoulder and trigger, left
// shoulder and trigger, select, start.
double zq_gamepad_button(CInstance* self, CInstance* other, double pad, double button);
// Axes 0 to 5: left stick x and y, right stick x and y, d-pad x and y
// (-1 left or up, +1 right or down).
double zq_gamepad_axis(CInstance* self, CInstance* other, double pad, double axis);
// Gathers this engine step's wheel turns.
void zq_mouse_update(CInstance* self, CInstance* other);
// Takes over the mouse of a new input frame.
void zq_mouse_next(CInstance* self, CInstance* other);

}  // namespace ksl
