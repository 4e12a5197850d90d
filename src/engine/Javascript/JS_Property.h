#pragma once
// Property definition and access of script objects: [[DefineOwnProperty]]
// with its per-class dispatch, the get-own-property hooks of ordinary,
// Array and Arguments objects, [[Get]] with accessors, the Arguments object
// of a call, and the for-in step.
//
// A property descriptor is one ScriptValue: its payload and kind are the
// value (or an accessor pair), its flags the three attributes. It is an
// accessor descriptor when it is an accessor pair, a generic one only when
// it is Unset, a data descriptor otherwise.

#include <cstdint>

#include "Code/ScriptValue.h"
#include "Variable/BuiltinVar.h"

class VXObjectBase;
class CInstance;

// Results of definition: 1 done, 0 rejected, 2 rejected and the caller
// asked for a throw (the caller throws the TypeError).
constexpr int JS_DEFINE_REJECT = 0;
constexpr int JS_DEFINE_DONE = 1;
constexpr int JS_DEFINE_REJECT_THROW = 2;

// A class's own definition, found as the Pointer property
// "[[DefineOwnProperty]]" on the object or along its chain.
using JS_DefineOwnPropertyEntry = int (*)(VXObjectBase* obj, const char* name, const ScriptValue* desc,
                                          bool throwFlag);

int JS_DefineOwnProperty(VXObjectBase* obj, const char* name, const ScriptValue* desc, bool throwFlag);
int JS_DefineOwnPropertyOrdinary(VXObjectBase* obj, const char* name, const ScriptValue* desc, bool throwFlag);

// The get-own-property hooks (JS_OwnPropertyHook). The ordinary one returns
// an accessor property's getter result.
void JS_OrdinaryGetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name);
void JS_ArrayGetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name);
void JS_ArgumentsGetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name);
// The write of [[Put]] for Arguments objects.
void JS_ArgumentsPutByName(VXObjectBase* obj, const ScriptValue* value, const char* name);

// A property of an object value by key value; false when the value is no
// object or (other than for arrays) the key is absent.
bool JS_GetPropertyOfValue(const ScriptValue* objectValue, const ScriptValue* key, ScriptValue* out);
// [[Get]]: the property's value, a getter's result, or undefined.
void JS_GetProperty(VXObjectBase* obj, ScriptValue* out, const char* name);

// A new accessor pair whose getter and setter are function objects around
// built-in-variable entries (either may be null).
VXObjectBase* JS_CreateAccessor(BuiltinVarGetter getter, BuiltinVarSetter setter);
// Gives a new instance, as an Object property with flags 1, an accessor
// pair for each built-in instance variable that the runtime does not
// handle itself, so that scripts read and write them as members.
void JS_AddInstanceAccessors(VXObjectBase* instance);
void JS_FromPropertyDescriptor(ScriptValue* out, const ScriptValue* desc);
// out := the Arguments object of a call of callee.
void JS_CreateArgumentsObject(ScriptValue* out, VXObjectBase* callee, int argc, const ScriptValue* args,
                              bool strict);

// "@@ForInIteratorGetNext@@": the next name of a for-in loop, or undefined.
void JS_ForInIteratorGetNext(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// Object.prototype.hasOwnProperty and propertyIsEnumerable (built-in signature).
void JS_Object_HasOwnProperty(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Object_PropertyIsEnumerable(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                    ScriptValue* args);
