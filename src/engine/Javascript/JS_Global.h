#pragma once
// The start of the script-object runtime for a game whose data switches it
// on: the standard objects built in order onto the global object, the
// global values and functions, and the engine object "ks" with the
// engine's built-in functions, constants and variables.

#include "Code/ScriptValue.h"

class VXObjectBase;

// Builds everything onto the globals object (once per game load).
void JS_InitGlobalEnvironment();
// The same onto a given global object.
void JS_InitGlobalEnvironmentOn(VXObjectBase* global);
// The global object's values and functions and the engine object.
void JS_InitGlobalObject();
