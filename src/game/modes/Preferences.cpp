#include "modes/Preferences.h"

namespace ksl {

// A stand-in until preferences and records lands: the values keep their
// defaults.
void loadPrefs(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_loadPrefs");
    StandIn_Note("loadPrefs");
}

// A stand-in until preferences and records lands: nothing is written.
void savePrefs(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_savePrefs");
    StandIn_Note("savePrefs");
}

}  // namespace ksl

KSL_SCRIPT(loadPrefs)
KSL_SCRIPT(savePrefs)
