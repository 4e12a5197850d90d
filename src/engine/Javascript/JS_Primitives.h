#pragma once
// The Boolean and Number objects and the Error family (Error, EvalError,
// RangeError, ReferenceError, SyntaxError, TypeError, URIError): their
// constructors, prototypes and prototype methods.

#include "Code/BuiltinTable.h"

class VXObjectBase;

void JS_InitBooleanObject();
void JS_InitErrorObjects();
void JS_InitNumberObject();
// One error kind: its prototype (kept in *keep, whose prototype is parent)
// and its constructor, which is returned.
VXObjectBase* JS_MakeErrorKind(const char* name, BuiltinFunction entry, VXObjectBase** keep, VXObjectBase* parent);
