#pragma once
// The game's one-call debug print.

#include "GameCode.h"

namespace ksl {

// Every value's text followed by one blank, as one debug line.
void trace(CInstance* self, CInstance* other, int count, ScriptValue* const* values);

}  // namespace ksl
