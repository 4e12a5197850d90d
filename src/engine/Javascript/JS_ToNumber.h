#pragma once
// ToNumber of the script-object runtime. The built-in argument getters
// convert strings and objects to numbers through it in every mode.

#include "Code/ScriptValue.h"

// Status 0 (out is a Real), 1 (an object had no primitive value) or 2 (a
// script exception is pending). Kinds with no meaning here (arrays,
// pointers, vectors, accessors, iterators) leave out as it was, status 0.
int JS_ToNumber(ScriptValue* out, const ScriptValue* v);
// A whole text read as a StringNumericLiteral: optional white space around
// a decimal literal, a "0x" hexadecimal one or a signed "Infinity"; the
// empty text is 0, anything else NaN.
double JS_TextToNumber(const char* text);
