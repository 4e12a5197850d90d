#pragma once
// The short forms the resource and path built-ins are written with: the
// built-in signature, the argument getters and the result setters.

#include "Code/BuiltinArgs.h"
#include "Code/ErrorReport.h"

#define BUILTIN(name)                                                                             \
    void name([[maybe_unused]] ScriptValue* result, [[maybe_unused]] CInstance* self,             \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc,                       \
              [[maybe_unused]] ScriptValue* args)

namespace shorthand {

inline int32_t Int(int argc, ScriptValue* args, int i) { return Arg_GetInt32(argc, args, i); }
inline float Float(int argc, ScriptValue* args, int i) { return Arg_GetFloat(argc, args, i); }
inline bool Bool(int argc, ScriptValue* args, int i) { return Arg_GetBool(argc, args, i); }
// An optional whole number: 0 when not given.
inline uint32_t UInt(int argc, ScriptValue* args, int i) { return i < argc ? Arg_GetUInt32(args, i) : 0; }
inline const char* Text(int argc, ScriptValue* args, int i) { return Arg_GetString(argc, args, i); }
inline void Real(ScriptValue* result, double d) { ScriptValue_SetReal(result, d); }
inline void Flag(ScriptValue* result, bool b) { ScriptValue_SetReal(result, b ? 1 : 0); }
inline void Text(ScriptValue* result, const char* text) { ScriptValue_SetString(result, text); }
// A non-fatal run-time error: the message is shown and the game goes on.
inline void Error(const char* message) { Error_ReportRuntime(message, false); }
// An asset a built-in needs is missing: the error, then `answer` as the
// result. True when missing, so that the built-in returns at once.
inline bool Missing(bool exists, ScriptValue* result, const char* message, double answer) {
    if (exists) return false;
    Error(message);
    Real(result, answer);
    return true;
}

}  // namespace shorthand
