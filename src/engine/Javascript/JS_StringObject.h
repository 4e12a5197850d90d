#pragma once
// String objects: the String constructor, String.prototype's methods and
// the get-own-property hook that answers a String object's index names.
// Positions count UTF-16 code units where the language says so (charAt,
// charCodeAt, indexOf, lastIndexOf, slice, substring, "length"); concat,
// localeCompare, replace and split work on the UTF-8 bytes, and replace
// and split take plain text, not patterns.

#include <cstdint>

#include "Code/ScriptValue.h"

class VXObjectBase;

void JS_InitStringObject();
void JS_StringGetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name);
// A read of "length" or of an index (a decimal name below 2^31, written
// without leading zeros) on a string primitive, answered as its String
// wrapper answers it but without making one (a wrapper holds a property
// for every index). False, out untouched, for every other name.
bool JS_StringPrimitiveProperty(const ScriptValue* text, const char* name, ScriptValue* out);
// ToUint16 of a value (0 for NaN and the infinities).
uint16_t JS_ToUint16(const ScriptValue* v);
