#pragma once
// The standard ToNumber conversion of the script-object runtime, as far as
// the argument getters need it: a whole text read as a number.

#include "Code/ScriptValue.h"

// Out becomes a Real. A String is read as a decimal number, a "0x"
// hexadecimal one or "Infinity" with an optional sign (surrounding blanks
// allowed, the empty text is 0); any other text gives NaN. Objects give NaN
// (there is no script-object runtime to ask for a primitive value).
void JS_ToNumber(ScriptValue* out, ScriptValue* v);
double JS_TextToNumber(const char* text);
