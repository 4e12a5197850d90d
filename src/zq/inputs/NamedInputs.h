#pragma once
// Named inputs: the button registry (count, id map, and arrays by index of
// ids, names, lower-case names, input nodes and asynchronous flags), which
// zq_init makes empty. Axes and positions come with the rest of the input
// layer.

#include "GameCode.h"

namespace ksl {

// Defines a button; a second definition of an id is refused with
// "A button with id '<id>' already exists!".
void zq_button_define(CInstance* self, CInstance* other, const Value& id, const Value& name, const Value& input);
// The button's index, or -1.
double zq_button_get_idnex(CInstance* self, CInstance* other, const Value& id);

}  // namespace ksl
