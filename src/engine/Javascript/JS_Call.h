#pragma once
// Function objects of the script-object runtime and how they are called
// and constructed. A function object is an ordinary object of class
// "Function" whose behaviour lies in internal properties looked up on the
// object itself: "[[Call_Script]]" (a script, run by the interpreter in an
// activation object whose outer scope is "[[Scope]]"), "[[Call_Cpp]]" (a
// native entry of the built-in signature), "[[Call_Cpp_Builtin]]" (a
// built-in variable's getter or setter), "[[BoundThis]]", "[[Construct]]"
// and "[[HasInstance]]".

#include <cstdint>

#include "Code/BuiltinTable.h"
#include "Code/ScriptValue.h"

class VXObjectBase;
class CInstance;

// Entries the standard objects supply: the instance test that function
// objects carry as "[[HasInstance]]" (null until the Function objects exist).
extern void* g_JSFunctionHasInstance;

// A freed instance is nobody's `this`: a call with it throws a TypeError
// of this text, and its accessors read undefined and take no write.
inline constexpr const char* JS_DESTROYED_SELF_MESSAGE = "Trying to use a destroyed instance as self";

// How deeply calls that the runtime's native code makes (a join converting
// an element, a conversion calling toString, a getter) may nest inside one
// another: script data drives them (arrays nested 10,000 deep, an error
// whose message is itself), and past this a call throws the RangeError
// "Maximum call stack size exceeded" instead of overflowing the native
// stack. A join takes two calls a level of nested arrays: 1,050 levels.
// Scripts calling scripts nest inside the interpreter, under its own bound.
constexpr int32_t JS_MAX_NATIVE_CALL_NESTING = 2100;
inline constexpr const char* JS_CALL_NESTING_MESSAGE = "Maximum call stack size exceeded";

// 0 normal, 2 a script exception is pending after the call.
int JS_CallFunction(VXObjectBase* self, ScriptValue* result, VXObjectBase* function, int argc, ScriptValue* args);
// JS_CallFunction's code for an Object value, 1 for any other value.
int JS_CallValue(VXObjectBase* self, ScriptValue* result, const ScriptValue* callee, int argc, ScriptValue* args);
// The getter or setter of an accessor pair value; a missing getter gives
// undefined, a missing setter does nothing. The caller looks at the
// pending flag itself.
void JS_CallGetter(VXObjectBase* self, ScriptValue* out, const ScriptValue* accessor);
void JS_CallSetter(VXObjectBase* self, const ScriptValue* value, const ScriptValue* accessor);

// "@@script_ref@@": argument 0 is a script index + 100000; the result
// becomes a script function object closed over the running activation.
void JS_ScriptRef(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// The "[[Construct]]" of script functions; `self` is the function object.
void JS_ConstructScriptFunction(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                ScriptValue* args);
// A function object around a built-in variable's getter or setter.
VXObjectBase* JS_NewBuiltinFunctionObject(void* entry, int length);
