#pragma once
// Key names: every key code 0 to 255 (the window layer's virtual-key
// numbers) has one display name, and lower-case aliases lead back to the
// codes. The alias list, in registration order, is what the expression
// language's input names are made from.

#include "GameCode.h"

namespace ksl {

// Builds the three tables; a second run releases the first run's.
void zq_input_key_init(CInstance* self, CInstance* other);
// The code of a name in any letter case, or -1.
double zq_input_key_get_code(CInstance* self, CInstance* other, const Value& name);
// The display name of a code, or "key" and the code as text.
Value zq_input_key_get_name(CInstance* self, CInstance* other, double code);

}  // namespace ksl
