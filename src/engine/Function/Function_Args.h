#pragma once
// Argument reading shared by the data-service built-ins.

#include "Code/BuiltinArgs.h"

// The text of a text argument. An undefined argument is no text and no
// error: these built-ins take it as the empty text (or no file name).
// Other kinds are reported by the string getter.
inline const char* Arg_GetText(ScriptValue* args, int index) {
    if (args[index].kind == ValueKind::Undefined) return nullptr;
    return Arg_GetString(args, index);
}
