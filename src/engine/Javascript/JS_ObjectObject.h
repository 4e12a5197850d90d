#pragma once
// The Object constructor with its functions, Object.prototype, and [[Put]]
// (JS_PutProperty), which the standard objects use to assign a property.

#include "Code/ScriptValue.h"

class VXObjectBase;

// [[Put]] of V under P on O; a refusal throws a TypeError when throwFlag is set.
void JS_PutProperty(VXObjectBase* O, const ScriptValue* V, const char* P, bool throwFlag);
// The object's "[[Delete]]" of a name; true when deleted (or absent).
bool JS_DeleteProperty(VXObjectBase* O, const char* P, bool throwFlag);
// Whether a name is found on O or along its prototype chain.
bool JS_HasProperty(VXObjectBase* O, const char* P);

void JS_InitObjectObject();
