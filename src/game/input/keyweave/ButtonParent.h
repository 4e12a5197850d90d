#pragma once
// The keyweave screens' button: its sprite with the caption `text` centred
// on it in white; its children react to the left mouse button released
// over them.

#include "GameCode.h"

namespace ksl {

// The button's Draw with another caption for this one draw; `text` stays.
void drawButtonCaption(CInstance* self, CInstance* other, const Value& caption);

}  // namespace ksl
