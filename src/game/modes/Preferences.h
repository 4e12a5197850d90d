#pragma once
// Preferences: the six values of "prefs.txt" and the two player colours of
// "misc.ini". All address the System by object.

#include "GameCode.h"

namespace ksl {

// Reads "prefs.txt" into the System (writing it first when it is missing),
// applies full screen as read and resets the display with the vsync.
void loadPrefs(CInstance* self, CInstance* other);
// Writes the six values; never on an arcade cabinet.
void savePrefs(CInstance* self, CInstance* other);
// Reads global.miscPref_p1color and _p2color from "misc.ini", writing the
// hint under a missing key.
void loadMiscPrefs(CInstance* self, CInstance* other);

}  // namespace ksl
