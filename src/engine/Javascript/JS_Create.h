#pragma once
// The makers of objects the rest of the runtime builds on: the ordinary
// object, the Boolean, Number, String and Date wrappers, the object literal
// of compiled code ("@@NewObject@@"), the "resource" object and the
// conversion of a script object into a JSON object node.
//
// Every object of the runtime starts as an ordinary object (extensible,
// prototype Object.prototype, class "Object", the ordinary hook and the
// internal "[[Delete]]" and "[[DefineOwnProperty]]") and then changes its
// prototype and class.

#include <cstdint>

#include "Code/ScriptValue.h"

class VXObjectBase;
class CInstance;
struct json_object;

// Built-in signature; only the result is used: it becomes a new ordinary
// object. Also the "[[Construct]]" of built-in-variable function objects.
void JS_NewPlainObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// A new ordinary object (the value of JS_NewPlainObject's result).
VXObjectBase* JS_NewOrdinaryObject();
// The same with another "[[DefineOwnProperty]]" entry from the start (an
// array's).
VXObjectBase* JS_NewObjectDefinedBy(void* define);
// Gives obj its companion in value slot 0: an object whose "constructor" is
// obj (the prototype property of functions, errors, Boolean objects).
void JS_AddCompanion(VXObjectBase* obj);
// Boolean(argument 0) wrapped; no argument is false.
void JS_NewBooleanObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_NewNumberObject(ScriptValue* result, double value);
// A String object: "[[PrimitiveValue]]", its UTF-16 copy and "length" in
// code units; the String class's hook is installed by the String objects'
// initialiser (JS_SetStringObjectHook).
void JS_NewStringObject(ScriptValue* result, const char* text);
void JS_SetStringObjectHook(void* hook);
void JS_NewDateObject(ScriptValue* result, double time);
// "@@NewObject@@": the arguments are name, value, name, value ...
void JS_NewObjectLiteral(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// The kinds of resource the "resource" object names, in the order they are
// named; the areas that own them fill the table at start-up.
struct JS_ResourceKind {
    int (*count)() = nullptr;
    bool (*exists)(int index) = nullptr;
    const char* (*name)(int index) = nullptr;
};
constexpr int JS_RESOURCE_KINDS = 11;  // objects, sprites, sounds, audio assets, backgrounds,
                                       // paths, fonts, time lines, scripts, rooms, shaders
extern JS_ResourceKind g_JSResourceKinds[JS_RESOURCE_KINDS];
// Builds the "resource" object and stores it on the global scope object
// (read-only and permanent).
void JS_InitResourceObject(VXObjectBase* globalScope);

// A new JSON node of a script object: an array of its elements for an
// Array, else an object of its own enumerable properties,
// each converted by `convert` (the engine's value-to-JSON converter, which
// gets `context` back).
json_object* Json_ObjectFromScriptObject(const ScriptValue* objectValue,
                                         json_object* (*convert)(const ScriptValue* value, void* context),
                                         void* context);
