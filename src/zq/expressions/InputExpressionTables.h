#pragma once
// The input-name map of the expression language: every device input under
// its short, canonical names ("space", "mleft", "g1ba", "galx" ...) to one
// shared leaf per input.

#include "GameCode.h"

namespace ksl {

// Builds a fresh map (the key names must exist), has the function tables
// filled, then publishes the map in g_zq_input_parse_inputMap.
void zq_input_parse_init(CInstance* self, CInstance* other);

}  // namespace ksl
