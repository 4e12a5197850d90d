#pragma once
// The comparisons of the script-object runtime: strict equality (===),
// abstract equality (==) and the abstract relational comparison (<, and
// through operand order >, <=, >=). Statuses as the conversions': 0, 1 (a
// TypeError was thrown here), 2 (an exception is pending).

#include "Code/ScriptValue.h"

bool JS_StrictEquals(const ScriptValue* x, const ScriptValue* y);
// On success result's payload is the real 1 (equal) or 0; its kind is the
// caller's to set.
int JS_AbstractEquals(ScriptValue* result, const ScriptValue* x, const ScriptValue* y);
// On success result is the real 1 (x < y), 0, or undefined (a NaN took part).
int JS_CompareRelational(ScriptValue* result, const ScriptValue* x, const ScriptValue* y, bool leftFirst);
