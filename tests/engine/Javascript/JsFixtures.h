#pragma once
// Small makers the script-object runtime's tests share: values, native
// function objects and accessor pairs, and a fixture that switches the
// runtime on and leaves the exception state clean.

#include <gtest/gtest.h>

#include <string>

#include "Core/GameData.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"

namespace jsfix {

inline ScriptValue Real(double d) {
    ScriptValue v;
    ScriptValue_InitReal(&v, d);
    return v;
}
inline ScriptValue Bool(bool b) {
    ScriptValue v;
    ScriptValue_InitBool(&v, b);
    return v;
}
inline ScriptValue Undefined() {
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    return v;
}
inline ScriptValue Null() {
    ScriptValue v = Undefined();
    v.kind = ValueKind::Null;
    return v;
}
inline ScriptValue Unset() {
    ScriptValue v;
    ScriptValue_InitUnset(&v);
    return v;
}
// A String value; the caller frees it (or leaves it to the test's end).
inline ScriptValue Text(const char* s) {
    ScriptValue v = Undefined();
    ScriptValue_SetString(&v, s);
    return v;
}
inline ScriptValue Obj(VXObjectBase* o, uint32_t flags = 0) {
    ScriptValue v;
    JS_InitObject(&v, o, flags);
    return v;
}
inline std::string TextOf(const ScriptValue& v) {
    const char* t = ScriptValue_GetText(&v);
    return t ? t : "";
}

// A function object whose "[[Call_Cpp]]" is a native entry.
inline VXObjectBase* NativeFunction(BuiltinFunction entry) {
    VXObjectBase* f = JS_NewOrdinaryObject();
    f->class_name = "Function";
    JS_SetInternalPointer(f, "[[Call_Cpp]]", reinterpret_cast<void*>(entry));
    return f;
}

// An accessor pair of native functions (either may be null).
inline VXObjectBase* Accessor(BuiltinFunction getter, BuiltinFunction setter) {
    VXObjectBase* pair = JS_NewAccessorPair();
    BuiltinFunction entries[2] = {getter, setter};
    for (int which = 0; which < 2; ++which) {
        if (!entries[which]) continue;
        ScriptValue* slot = JS_AccessorSlot(pair, which);
        slot->obj = NativeFunction(entries[which]);
        slot->flags = 0;
        slot->kind = ValueKind::Accessor;
    }
    return pair;
}

inline void Put(VXObjectBase* o, const char* name, ScriptValue v, uint32_t flags = 7) {
    JS_StoreProperty(o, name, &v, flags);
    ScriptValue_Free(&v);
}

// An Array object of n elements (undefined), its store in slot 1.
inline VXObjectBase* ArrayOf(int n) {
    VXObjectBase* a = JS_NewOrdinaryObject();
    a->class_name = "Array";
    a->native_hook = reinterpret_cast<void*>(&JS_ArrayGetOwnProperty);
    VXObjectBase* store = VXObjectBase_New(n, ValueKind::Undefined, true);
    for (int i = 0; i < n; ++i) {
        ScriptValue_InitUndefined(&store->slots[i]);
        store->slots[i].flags = 7;
    }
    JS_InitObject(a->GetSlot(1), store);
    return a;
}

// Bytecode: a for-in over the value on the stack's top that joins the names
// it visits into local.names (locals it and name hold the iterator and the
// name in hand; the labels loop and done are its own).
inline const char* const kForInJoinNames = R"(
        push.s ""
        conv.s.v
        pop.v.v local.names
        call.i @@ForInIterator@@ 1
        pop.v.v local.it
loop:   push.v local.it
        call.i @@ForInIteratorGetNext@@ 1
        pop.v.v local.name
        push.v local.name
        call.i @@typeof@@ 1
        push.s "undefined"
        conv.s.v
        set.v.v ==
        bt done
        push.v local.names
        push.v local.name
        add.v.v 256
        pop.v.v local.names
        b loop
done:   push.v local.it
        call.i @@ForInIteratorDelete@@ 1
        popz.v
)";

// Bytecode: callv of the number 5 with the argument 1 and this as `this`:
// a TypeError, since a number is no function.
inline const char* const kCallvOfANumber = R"(
        push.d 1
        conv.d.v
        call.i @@This@@ 0
        push.d 5
        conv.d.v
        call.v 1
)";

}  // namespace jsfix

// Switches the runtime on for the test and forgets any exception after it.
class JsRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = GameData_EditState().scriptObjectMode;
        GameData_EditState().scriptObjectMode = true;
        JS_ResetExceptionState();
    }
    void TearDown() override {
        JS_ResetExceptionState();
        GameData_EditState().scriptObjectMode = m_saved;
    }

private:
    bool m_saved = false;
};
