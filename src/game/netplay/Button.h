#pragma once
// The online buttons' shared creation over Button's.

#include "GameCode.h"

namespace ksl {

// Button's creation, then the children's muted red as the unselected
// colour and blend, and the caption when one is given.
void buttonChildCreate(CInstance* self, CInstance* other, const char* text);

// The Steam display name; the empty text without Steam.
Value steamPersonaName(CInstance* self, CInstance* other);

}  // namespace ksl
