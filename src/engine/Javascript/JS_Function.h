#pragma once
// The Function constructor and Function.prototype (toString, apply, call,
// bind), and the makers every standard object is built with: native
// function objects, methods on prototypes, a constructor's prototype
// property (its value slot 0) and the global properties.

#include <cstdint>

#include "Code/BuiltinTable.h"
#include "Code/ScriptValue.h"

class VXObjectBase;
class CInstance;

// A new function object around a native entry of the built-in signature:
// prototype Function.prototype (as it is now), class "Function",
// "[[Call_Cpp]]", "[[HasInstance]]" and a read-only "length".
VXObjectBase* JS_MakeNativeFunction(BuiltinFunction entry, int length);
// The same, stored on target under a name with the given attributes.
VXObjectBase* JS_AddMethod(VXObjectBase* target, const char* name, BuiltinFunction entry, int length,
                           uint32_t flags);
// A constructor's prototype property: value slot 0, an Object value.
void JS_SetPrototypeProperty(VXObjectBase* constructor, VXObjectBase* prototype, uint32_t flags);
// Stores an object on the global object (nothing when there is none yet).
void JS_SetGlobalProperty(const char* name, VXObjectBase* value, uint32_t flags);
// Stores an object value under a name on any object.
void JS_StoreObjectProperty(VXObjectBase* target, const char* name, VXObjectBase* value, uint32_t flags);

// The instance test of "[[HasInstance]]": 0 no, 1 yes, 2 F's prototype
// property is not an object.
int JS_FunctionHasInstance(VXObjectBase* function, const ScriptValue* value);
using JS_HasInstanceEntry = int (*)(VXObjectBase* function, const ScriptValue* value);

// Argument i, or undefined past the count.
const ScriptValue* JS_Arg(int argc, const ScriptValue* args, int i);
// Whether an object's class name is the given one.
bool JS_ClassIs(const VXObjectBase* obj, const char* className);
// The `this` of apply, call and bind from their first argument: an object
// stays, a primitive is wrapped, undefined, null and other kinds give the
// global scope object.
VXObjectBase* JS_ThisArgument(const ScriptValue* v);

// Throws ReferenceError "unimplemented function" (built-in signature).
void JS_UnimplementedFunction(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

void JS_InitFunctionObject();
