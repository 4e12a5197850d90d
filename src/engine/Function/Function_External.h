#pragma once
// Calls of functions in external libraries that scripts bind by name
// (external_define, external_call and their numbered forms). Only
// libraries inside the program folder are bound, by absolute path, and
// nothing is bound when the game data switches external calls off.

#include <cstdint>

struct ScriptValue;

// Set by start-up for "-steam"; the game data's Steam flag (and a child
// game) switch external calls off as well.
extern bool ExternalCallsDisabled;
bool ExternalCalls_Allowed();

// Binds `function` of the library `file` (a name in the program folder):
// `argTypes` holds 1 for a text argument, anything else for a real. Gives
// the binding's index, -1 when refused.
int DLL_Define(const char* file, const char* function, int callingConvention, int argCount, const int* argTypes,
               bool resultIsText);
// Calls a binding with exactly its argument count; `out` becomes the real
// 0 first, then the function's real or text.
void DLL_Call(int index, int argCount, ScriptValue* args, ScriptValue* out);
// Unloads the library loaded under that name; its bindings stop calling.
void DLL_Free(const char* file);
// Unloads everything (shutdown, tests).
void DLL_FreeAll();

// Registers external_define .. external_call8 (21 built-ins) in their order.
void External_RegisterFunctions();
