#include "modes/PlayerColoursAndTimeText.h"

namespace ksl {

// Stand-in.
void loadMiscPrefs(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_loadMiscPrefs");
    StandIn_Note("loadMiscPrefs");
}

}  // namespace ksl

ScriptValue* ksl_Script_loadMiscPrefs(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    ksl::loadMiscPrefs(self, other);
    return ksl::Return(result, 0);
}
