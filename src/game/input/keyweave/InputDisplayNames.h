#pragma once
// Input display names: the short names the controls screens show for a
// gamepad input code and for a key code.

#include "GameCode.h"

namespace ksl {

// "face_2", "L_joy_l" ...; "unknown " and the code for a code without a name.
Value keyweave_get_gamepad_string(CInstance* self, CInstance* other, const Value& code);
// "enter", "NUM_5" ...; any other key is the character of its code point.
Value keyweave_get_keyboard_string(CInstance* self, CInstance* other, const Value& key);

}  // namespace ksl
