#pragma once
// The "Misc" family of built-ins: performing events by hand, external
// calls, debug output, variables by name, alarms, the game speed, and the
// date built-ins.

#include <cstdint>

struct ScriptValue;

// Registers the family in its order (96 names with external calls, 75 without).
void Misc_RegisterFunctions();

// show_debug_message for compiled code.
void Debug_ShowMessage(ScriptValue* value);

