#include "modes/PlayerColoursAndTimeText.h"

namespace ksl {

// Stand-in.
void loadMiscPrefs(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_loadMiscPrefs");
    StandIn_Note("loadMiscPrefs");
}

}  // namespace ksl

KSL_SCRIPT(loadMiscPrefs)
