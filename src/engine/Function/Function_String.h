#pragma once
// The string built-ins, registered among the math family by
// Math_RegisterFunctions, and the value-to-text helper of other modules.

#include <string>

#include "Code/BuiltinTable.h"

#define STRING_BUILTINS(X)                                                                                   \
    X(real, 1) X(string, 1) X(int64, 1) X(ptr, 1) X(string_format, 3) X(chr, 1) X(ansi_char, 1) X(ord, 1)   \
    X(string_length, 1) X(string_pos, 2) X(string_copy, 3) X(string_char_at, 2) X(string_ord_at, 2)       \
    X(string_byte_length, 1) X(string_byte_at, 2) X(string_set_byte_at, 3) X(string_delete, 3)            \
    X(string_insert, 3) X(string_lower, 1) X(string_upper, 1) X(string_repeat, 2) X(string_letters, 1)    \
    X(string_digits, 1) X(string_lettersdigits, 1) X(string_replace, 3) X(string_replace_all, 3)          \
    X(string_count, 2) X(string_hash_to_newline, 1)

#define DECLARE_STRING_BUILTIN(name, args) \
    void F_##name(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* arg);
STRING_BUILTINS(DECLARE_STRING_BUILTIN)
#undef DECLARE_STRING_BUILTIN

// A new memory-manager text of the value as `string` shows it; MemFree it.
char* Math_ValueToNewString(ScriptValue* value);

// Sets a built-in's result to a copy of `text` (zero bytes kept).
void String_SetResult(ScriptValue* result, const std::string& text);
