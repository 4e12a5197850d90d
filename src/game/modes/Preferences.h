#pragma once
// Preferences: the six values of "prefs.txt".

#include "GameCode.h"

namespace ksl {

// Both with the System as self.
void loadPrefs(CInstance* self, CInstance* other);
void savePrefs(CInstance* self, CInstance* other);

}  // namespace ksl
