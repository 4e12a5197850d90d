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

// Optional arguments: an index at or past the count the caller gave reads as
// the fallback, so a short call never reads past its arguments.
inline double Arg_GetReal(int argc, ScriptValue* args, int index) {
    return index < argc ? Arg_GetReal(args, index) : 0.0;
}
inline float Arg_GetFloat(int argc, ScriptValue* args, int index) {
    return index < argc ? Arg_GetFloat(args, index) : 0.0f;
}
inline int32_t Arg_GetInt32(int argc, ScriptValue* args, int index) {
    return index < argc ? Arg_GetInt32(args, index) : 0;
}
inline bool Arg_GetBool(int argc, ScriptValue* args, int index) {
    return index < argc && Arg_GetBool(args, index);
}
inline const char* Arg_GetString(int argc, ScriptValue* args, int index) {
    return index < argc ? Arg_GetString(args, index) : nullptr;
}

// What the getters ask of the runtime above them: filled when the program
// starts by the files that own the answers (the built-in table, which knows
// the running built-in, and the script objects' file, so that a program
// holding an object converts it). Unset: no built-in's name, and an object
// reads as one without a primitive value.
struct BuiltinArgServices {
    // The running built-in's name, or null outside calls.
    const char* (*runningName)() = nullptr;
    // ToNumber of an object value, as the script-object runtime gives it.
    int (*objectToNumber)(ScriptValue* out, const ScriptValue* v) = nullptr;
};
extern BuiltinArgServices g_BuiltinArgServices;
