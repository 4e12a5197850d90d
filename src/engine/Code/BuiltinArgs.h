#pragma once
// Typed reads of a built-in's arguments. A wrong kind is reported with the
// running built-in's name, the one-based argument number and the kind, and
// the getter then gives its fallback. The argument count is the caller's
// business (the built-in checks it).

#include <cstdint>

#include "Code/ScriptValue.h"

double Arg_GetReal(ScriptValue* args, int index);              // fallback 0
float Arg_GetFloat(ScriptValue* args, int index);              // fallback 0
int32_t Arg_GetInt32(ScriptValue* args, int index);            // fallback 0
uint32_t Arg_GetUInt32(ScriptValue* args, int index);          // fallback 0
int64_t Arg_GetInt64(ScriptValue* args, int index);            // fallback 0
bool Arg_GetBool(ScriptValue* args, int index);                // fallback false
intptr_t Arg_GetPointerOrInt(ScriptValue* args, int index);    // fallback -1
const char* Arg_GetString(ScriptValue* args, int index);       // fallback null; owned by the value

// An existing element of an Array value, or null; nothing is created or adopted.
ScriptValue* Arg_GetArrayElement(ScriptValue* v, int32_t index);
