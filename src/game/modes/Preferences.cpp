#include "modes/Preferences.h"

namespace ksl {

// Stand-in: the values keep their defaults.
void loadPrefs(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_loadPrefs");
    StandIn_Note("loadPrefs");
}

// Stand-in: nothing is written.
void savePrefs(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_savePrefs");
    StandIn_Note("savePrefs");
}

}  // namespace ksl

using namespace ksl;

ScriptValue* ksl_Script_loadPrefs(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    loadPrefs(self, other);
    return Return(result, 0);
}

ScriptValue* ksl_Script_savePrefs(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    savePrefs(self, other);
    return Return(result, 0);
}
