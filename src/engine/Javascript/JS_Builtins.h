#pragma once
// The support built-ins through which compiled code performs language
// constructs ("@@typeof@@", "@@throw@@", "@@NewObject@@", "@@ForInIterator@@"
// ...) and the reporters test scripts call ("$ERROR", "ERROR",
// "testFailed"). They are registered in every game, whether or not its data
// switches the script-object runtime on.

#include "Code/ScriptValue.h"

class VXObjectBase;

// The global scope object that "@@GlobalScope@@" gives; made by the global
// object's start-up (null until then).
extern VXObjectBase* g_JSGlobalScope;

// Registers the 24 support built-ins; the last step of the platform
// family's registration.
void JS_RegisterFunctions();

// Out := a plain copy of an Object value, 0; 1 for any other value.
int JS_RequireObject(ScriptValue* out, const ScriptValue* v);
