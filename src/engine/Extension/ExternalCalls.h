#pragma once
// The table of functions bound in external libraries: by scripts
// (external_define, external_call and their numbered forms) and by the
// extensions of the game data. A library is an in-process provider of that
// declared name (Extension/Extension_Provider.h), else a file of the
// program folder ("name.dll" is looked for as "name.so"), loaded by
// absolute path; it stays known by the name it was declared with.

#include <cstdint>

struct ScriptValue;

// Binds `function` of the library `file` (a name in the program folder),
// or its stdcall-decorated name "_function@bytes": `argTypes` holds 1 for a
// text argument, anything else for a real. Gives the binding's index, -1
// when refused. A function whose name holds "RegisterCallbacks" is called
// at once with the engine's callbacks.
int DLL_Define(const char* file, const char* function, int callingConvention, int argCount, const int* argTypes,
               bool resultIsText);
// Calls a binding with exactly its argument count; `out` becomes the real
// 0 first, then the function's real or text (a null text: a string without
// text). A pointer value given for a text passes its address.
void DLL_Call(int index, int argCount, ScriptValue* args, ScriptValue* out);
// Unloads the library loaded under that name; its bindings stop calling.
void DLL_Free(const char* file);
// Unloads everything (shutdown, tests).
void DLL_FreeAll();
