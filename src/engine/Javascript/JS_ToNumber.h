#pragma once
// ToNumber of the script-object runtime. The built-in argument getters
// convert objects to numbers through it in every mode (g_BuiltinArgServices).

#include "Code/ScriptValue.h"

// Status 0 (out is a Real), 1 (an object had no primitive value) or 2 (a
// script exception is pending). Kinds with no meaning here (arrays,
// pointers, vectors, accessors, iterators) leave out as it was, status 0.
int JS_ToNumber(ScriptValue* out, const ScriptValue* v);
