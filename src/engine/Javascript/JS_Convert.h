#pragma once
// The type conversions of the script-object runtime over ScriptValue:
// ToBoolean, ToObject, ToPrimitive with [[DefaultValue]], ToString,
// ToInteger, ToInt32 and ToUint32 (ToNumber is JS_ToNumber.h's).
//
// Statuses: 0 success; 1 the value has no conversion (no exception was
// raised: the caller reports its own error); 2 a script exception is
// pending (the caller returns at once). Results go into a caller-supplied
// value, whose old contents are released.

#include <cstdint>

#include "Code/ScriptValue.h"
#include "Javascript/JS_ToNumber.h"

class VXObjectBase;
class CInstance;

constexpr int JS_STATUS_OK = 0;
constexpr int JS_STATUS_FAILED = 1;
constexpr int JS_STATUS_THROWN = 2;

// Hints of ToPrimitive are value kinds: String asks for a string; Real,
// Int32 and Int64 for a number; anything else is no hint.
constexpr int JS_HINT_NONE = -1;
constexpr int JS_HINT_STRING = static_cast<int>(ValueKind::String);
constexpr int JS_HINT_NUMBER = static_cast<int>(ValueKind::Real);

bool JS_ToBoolean(const ScriptValue* v);
int F_JS_ToObject(ScriptValue* result, const ScriptValue* v);
// The Object constructor's variant (built-in signature; the value is args[0]).
int JS_ToObjectBuiltin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
int F_JS_ToPrimitive(ScriptValue* result, const ScriptValue* v, int hint);
int JS_Object_DefaultValue(VXObjectBase* obj, ScriptValue* result, int hint);
int JS_ToString(ScriptValue* result, const ScriptValue* v);
double JS_ToInteger(const ScriptValue* v);
int JS_ToUint32(ScriptValue* result, const ScriptValue* v);
int JS_ToInt32(ScriptValue* result, const ScriptValue* v);
