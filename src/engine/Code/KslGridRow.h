#pragma once
// A grid row read and written in place, for hot code that copies many
// cells at once (apart from Code/Ksl.h, which every game file includes).

#include "Code/Ksl.h"

namespace ksl {

// The cells of row y of a grid and, in *width, how many there are; null
// for a missing grid or row (and for a grid without columns). The cells
// stay valid only under the DsLock held while reading them.
ScriptValue* Ds_GridRow(double grid, double y, int32_t* width);

}  // namespace ksl
