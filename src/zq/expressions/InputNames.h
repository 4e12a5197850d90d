#pragma once
// Input names inside expressions: looked up case-blind in the input-name
// map; a name not found as written loses its underscores and has its long
// words rewritten to the short ones ("gamepad1_button_a" to "g1ba",
// "Mouse_Button_Left" to "mleft") before a second look-up. The table
// counts pads and buttons from 0 ("g0b0"); the binding texts of input
// detection count them from 1 ("Joy1b1"), and so does every name that
// begins with "joy".

#include "GameCode.h"

namespace ksl {

// The leaf of the name, or undefined with "\"<name>\" is not a known
// input." in g_zq_input_parse_error_text.
Value zq_input_parse_input(CInstance* self, CInstance* other, const Value& name);

}  // namespace ksl
