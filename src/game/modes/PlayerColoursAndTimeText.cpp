#include "modes/PlayerColoursAndTimeText.h"

namespace ksl {

// A stand-in until preferences and records lands (the script moves to
// Preferences.cpp).
void loadMiscPrefs(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_loadMiscPrefs");
    StandIn_Note("loadMiscPrefs");
}

}  // namespace ksl

KSL_SCRIPT(loadMiscPrefs)
