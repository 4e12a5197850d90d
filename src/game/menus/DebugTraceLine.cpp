/*
 * Each value is turned to text by the runtime's string function and joined into one debug line;
 * the script entry point below forwards its arguments unchanged and returns 0.
 */
#include "menus/DebugTraceLine.h"

namespace ksl {

void trace(CInstance* self, CInstance* other, int count, ScriptValue* const* values) {
    ScriptTraceScope frame("ksl_Script_trace");
    Value line("");
    for (int i = 0; i < count; ++i) {
        line += Call(kslFunc_string, self, other, values[i]);
        line += Value(" ");
    }
    Call(kslFunc_show_debug_message, self, other, line);
}

}  // namespace ksl

ScriptValue* ksl_Script_trace(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    ksl::trace(self, other, argc, args);
    return ksl::Return(result, 0);
}
