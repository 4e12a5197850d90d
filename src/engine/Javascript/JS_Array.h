#pragma once
// Array objects: the Array constructor, Array.prototype with its methods,
// and the array maker the rest of the runtime uses. An array keeps its
// elements in an element store (the object in its value slot 1): the
// store's slots are the elements in index order, its slot count is the
// array's length, and an Unset slot is a hole.

#include <cstdint>

#include "Code/ScriptValue.h"

class VXObjectBase;
class CInstance;

// result := a new array of `count` holes; the store's slots, for the caller
// to fill.
ScriptValue* JS_NewArrayObject(ScriptValue* result, uint32_t count);
// Writes a copy of value at an index of an element store, growing it; false
// (a RangeError was thrown) when it cannot grow.
bool JS_ArrayStoreSet(VXObjectBase* store, uint32_t index, const ScriptValue* value);
// An element (a non-negative integral Real key on an array) or a named property.
void JS_ArrayDefineByKey(const ScriptValue* objectValue, const ScriptValue* key, const ScriptValue* value);
// The "[[DefineOwnProperty]]" of arrays.
int JS_ArrayDefineOwnProperty(VXObjectBase* array, const char* name, const ScriptValue* desc, bool throwFlag);
// Writes an element or a named property by name; never throws.
void JS_ArrayPutByName(VXObjectBase* array, const ScriptValue* value, const char* name);
// A native accessor pair of two entries (built-in signature).
VXObjectBase* JS_MakeNativeAccessor(void* getter, void* setter);
// The "length" accessor pair every array shares (null before the first
// array); the collector keeps it.
VXObjectBase* JS_ArrayLengthAccessor();

void JS_InitArrayObject();

// "@@NewArray@@" (elements...).
void JS_NewArrayLiteral(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);

// The sort and the callback methods of Array.prototype (built-in signature).
void JS_Array_Sort(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Array_Every(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Array_Some(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Array_ForEach(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Array_Map(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Array_Filter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Array_Reduce(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void JS_Array_ReduceRight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
