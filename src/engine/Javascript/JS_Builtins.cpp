#include "Javascript/JS_Builtins.h"

#include <string>

#include "Code/BuiltinTable.h"
#include "Code/ErrorReport.h"

namespace {

// Stand-in until the script-object runtime's core lands (see the header).
void NotAvailable(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
    std::string text = std::string(Builtin_Current ? Builtin_Current->name : "?") +
                       ": the script-object runtime is not part of this build";
    Error_ReportRuntime(text.c_str(), false);
}

} // namespace

void JS_RegisterFunctions() {
    for (const char* name : {"$ERROR", "ERROR", "testFailed"}) Builtin_Register(name, NotAvailable, -1, 0);
}
