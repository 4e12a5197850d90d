#pragma once
// Input detection for binding: every input active at the moment of the
// call, as expression text that the parser reads back as that input, so a
// control screen can store it as a binding. Keys by ascending code, then
// the mouse buttons left, right, middle, then each pad's buttons and axes;
// an axis pushed the negative way reads negated ("-Joy1AxLX").

#include "GameCode.h"

namespace ksl {

// Appends the texts to the ds_list; g_zq_input_longNames picks the long
// pad names ("Joy1Button1") over the short ones ("Joy1b1").
void zq_input_find_buttons(CInstance* self, CInstance* other, const Value& list);

}  // namespace ksl
