/*
 * Defines, reads and describes properties of script objects, with the attributes carried in the
 * flags of a ScriptValue. A definition first looks for a class's own entry along the prototype
 * chain and otherwise applies the ordinary rules, which compare the descriptor with the current
 * property before storing. The get-own-property hooks differ in where they look: Array and
 * Arguments objects serve digit names from an element store and hand other names to the ordinary
 * hook. Unset marks an absent property, while undefined is a value, and the own-property tests for
 * scripts depend on that difference.
 */
#include "Javascript/JS_Property.h"

#include <cmath>
#include <cstring>

#include "Code/Error.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Object.h"
#include "Variable/BuiltinVar.h"
#include "Variable/CVariableList.h"

// ---- Definition -------------------------------------------------------------------------

int JS_DefineOwnProperty(VXObjectBase* obj, const char* name, const ScriptValue* desc, bool throwFlag) {
    // The nearest object with an entry decides, starting with obj itself. An entry that is not a
    // non-null Pointer ends the search and selects the ordinary definition. The entry receives
    // obj, not the object r on which it was found, so an inherited definition still acts on the
    // original object.
    for (VXObjectBase* r = obj; r; r = r->prototype) {
        ScriptValue* entry = JS_NamedProperty(r, "[[DefineOwnProperty]]");
        if (!entry) continue;
        if (entry->kind != ValueKind::Pointer || !entry->ptr) break;
        return reinterpret_cast<JS_DefineOwnPropertyEntry>(entry->ptr)(obj, name, desc, throwFlag);
    }
    return JS_DefineOwnPropertyOrdinary(obj, name, desc, throwFlag);
}

// Runs a series of tests that end early: no current property, nothing to change, change forbidden,
// and only then the store. A rejection stores nothing and just returns a code, which throwFlag
// selects.
int JS_DefineOwnPropertyOrdinary(VXObjectBase* obj, const char* name, const ScriptValue* desc, bool throwFlag) {
    const int reject = throwFlag ? JS_DEFINE_REJECT_THROW : JS_DEFINE_REJECT;
    ScriptValue current;
    ScriptValue_InitUnset(&current);
    JS_GetOwnProperty(obj, &current, name);
    // The copy in current may own memory, so every return below goes through done to release it.
    const auto done = [&](int code) {
        ScriptValue_Free(&current);
        return code;
    };
    uint32_t flags = desc->flags & (VALUE_FLAG_ENUMERABLE | VALUE_FLAG_CONFIGURABLE | VALUE_FLAG_WRITABLE);
    if (JS_IsUndefinedOrUnset(&current)) {
        if (!obj->IsExtensible()) return done(reject);
        JS_StoreProperty(obj, name, desc, flags);
        return done(JS_DEFINE_DONE);
    }
    if (desc->kind == ValueKind::Unset) return done(JS_DEFINE_DONE);
    // Redefining a property with the same value and flags succeeds even when it is neither
    // configurable nor writable, so this test must come before the rejections.
    if (JS_SameValue(&current, desc) && current.flags == desc->flags) return done(JS_DEFINE_DONE);
    const bool configurable = (current.flags & VALUE_FLAG_CONFIGURABLE) != 0;
    // A property that is not configurable cannot gain the configurable or the enumerable
    // attribute. For example, with WRITABLE alone on the current property, a descriptor with
    // WRITABLE and ENUMERABLE is rejected by the second test.
    if (!configurable) {
        if (desc->flags & VALUE_FLAG_CONFIGURABLE) return done(reject);
        if ((desc->flags & VALUE_FLAG_ENUMERABLE) && !(current.flags & VALUE_FLAG_ENUMERABLE)) return done(reject);
    }
    const bool currentAccessor = JS_IsAccessorPair(&current);
    const bool descAccessor = JS_IsAccessorPair(desc);
    if (currentAccessor != descAccessor) {
        if (!configurable) return done(reject);
        // On a change between data and accessor, enumerable and configurable stay set only if both
        // the current property and desc have them; writable comes from desc alone.
        flags &= current.flags | ~(VALUE_FLAG_ENUMERABLE | VALUE_FLAG_CONFIGURABLE);
    } else if (!currentAccessor) {
        // Once a data property is neither configurable nor writable, its value is fixed and
        // writable cannot be turned on again. While it is still writable, a new value passes this
        // test.
        if (!configurable && !(current.flags & VALUE_FLAG_WRITABLE) &&
            ((desc->flags & VALUE_FLAG_WRITABLE) || !JS_SameValue(&current, desc)))
            return done(reject);
    } else {
        Error_Runtime("these are both accessors i guess??");
    }
    JS_StoreProperty(obj, name, desc, flags);
    return done(JS_DEFINE_DONE);
}

// ---- Reading --------------------------------------------------------------------------------

void JS_OrdinaryGetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name) {
    // Cleared before the search, so that the early return for an unknown name leaves Unset as the
    // sign of absence.
    JS_SetUnset(out);
    ScriptValue* found = JS_NamedProperty(obj, name);
    if (!found) found = JS_VariableSlot(obj, name, false);
    if (!found) return;
    JS_CopyValue(out, found);
    if (JS_IsAccessorPair(out)) {
        // The getter's result stands for the property, with its attributes.
        ScriptValue pair = *out;
        // The pair has to be saved first, because out is now overwritten to receive the getter's
        // result, while the call and the flags still need the old content.
        ScriptValue_InitUndefined(out);
        JS_CallGetter(obj, out, &pair);
        out->flags = pair.flags;
    }
}

// Digit names become a Real key and share the element lookup of JS_GetPropertyOfValue. For an
// object of class "Array", an index outside the elements therefore comes back as undefined, not
// Unset.
void JS_ArrayGetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name) {
    int32_t index;
    if (!JS_DigitName(name, &index)) {
        JS_OrdinaryGetOwnProperty(obj, out, name);
        return;
    }
    ScriptValue self, key;
    JS_InitObject(&self, obj);
    ScriptValue_InitReal(&key, index);
    JS_GetPropertyOfValue(&self, &key, out);
}

void JS_ArgumentsGetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name) {
    int32_t index;
    VXObjectBase* store = JS_ElementStore(obj);
    // The order of the tests matters: index has a value only after JS_DigitName has accepted the
    // name. A digit name past the store falls through to the ordinary lookup, where
    // JS_ArgumentsPutByName puts such names.
    if (store && JS_DigitName(name, &index) && index < store->slot_count) {
        JS_CopyValue(out, store->GetSlot(index));
        return;
    }
    JS_OrdinaryGetOwnProperty(obj, out, name);
}

void JS_ArgumentsPutByName(VXObjectBase* obj, const ScriptValue* value, const char* name) {
    int32_t index;
    VXObjectBase* store = JS_ElementStore(obj);
    // An index past the element count becomes an ordinary property, so that
    // it reads back; the count (and "length") stays as the call made it.
    if (store && JS_DigitName(name, &index) && index < store->slot_count) {
        ScriptValue* e = store->GetSlot(index);
        JS_CopyValue(e, value);
        // Assigned separately so that the element ends up with the attributes of value, whatever
        // the copy does with flags.
        e->flags = value->flags;
        return;
    }
    JS_DefineOwnProperty(obj, name, value, false);
}

bool JS_GetPropertyOfValue(const ScriptValue* objectValue, const ScriptValue* key, ScriptValue* out) {
    if (!JS_IsObjectValue(objectValue)) return false;
    VXObjectBase* obj = objectValue->obj;
    if (obj->class_name && std::strcmp(obj->class_name, "Array") == 0) {
        int32_t index;
        // The key is clamped before the cast because converting an out-of-range double to int32_t
        // is undefined behaviour. So 1e10 becomes 2147483647 and -5 becomes -1, both outside the
        // store, while 2.7 is cut to 2. NaN is handled apart, since fmin and fmax would ignore it.
        if (key->kind == ValueKind::Real) index = std::isnan(key->real) ? -1 : static_cast<int32_t>(std::fmax(std::fmin(key->real, 2147483647.0), -1.0));
        else index = ScriptValue_ToInt32(const_cast<ScriptValue*>(key));
        VXObjectBase* store = JS_ElementStore(obj);
        if (!store || index < 0 || index >= store->slot_count) {
            ScriptValue_SetUndefined(out);
            return true;
        }
        JS_CopyValue(out, store->GetSlot(index));
        return true;
    }
    // Only the object's own named variables are searched, not its prototypes. When the key is
    // absent, out keeps its earlier content, so callers must check the result before using it.
    CVariableNode* node = obj->named_variables ? obj->named_variables->FindByValueKey(key) : nullptr;
    if (!node) return false;
    JS_CopyValue(out, &node->value);
    return true;
}

void JS_GetProperty(VXObjectBase* obj, ScriptValue* out, const char* name) {
    JS_LookupProperty(obj, out, name);
    if (JS_IsUndefinedOrUnset(out) || !JS_IsAccessorPair(out)) return;
    ScriptValue pair = *out;
    ScriptValue_InitUndefined(out);
    // The getter runs with obj as its receiver. A pair without a getter, such as one with only a
    // setter, reads as undefined, which out already holds.
    if (!JS_IsUndefinedOrUnset(JS_AccessorSlot(pair.obj, 0))) JS_CallGetter(obj, out, &pair);
}

// ---- Accessors and descriptors ------------------------------------------------------------

VXObjectBase* JS_CreateAccessor(BuiltinVarGetter getter, BuiltinVarSetter setter) {
    VXObjectBase* pair = JS_NewAccessorPair();
    void* entries[2] = {reinterpret_cast<void*>(getter), reinterpret_cast<void*>(setter)};
    // Index 0 is the getter and 1 the setter, the same numbering that JS_AccessorSlot uses. A null
    // entry leaves its slot as the new pair came.
    for (int which = 0; which < 2; ++which) {
        if (!entries[which]) continue;
        ScriptValue* slot = JS_AccessorSlot(pair, which);
        slot->obj = JS_NewBuiltinFunctionObject(entries[which], which);
        slot->flags = 0;
        slot->kind = ValueKind::Accessor;
    }
    return pair;
}

void JS_AddInstanceAccessors(VXObjectBase* instance) {
    // Only table rows before BuiltinVarFirstGlobal are visited, so the order of the table decides
    // which variables become members. Every instance gets its own new pairs.
    for (int32_t i = 0; i < BuiltinVarFirstGlobal; ++i) {
        const BuiltinVarEntry& v = BuiltinVarTable[i];
        if (!v.name || Variable_IsBuiltinName(v.name)) continue;
        instance->AddObjectProperty(v.name, JS_CreateAccessor(v.getter, v.setter), VALUE_FLAG_ENUMERABLE);
    }
}

void JS_FromPropertyDescriptor(ScriptValue* out, const ScriptValue* desc) {
    if (JS_IsUndefinedOrUnset(desc)) {
        ScriptValue_SetUndefined(out);
        return;
    }
    const uint32_t descFlags = desc->flags;
    ScriptValue made;
    JS_NewPlainObject(&made, nullptr, nullptr, 0, nullptr);
    VXObjectBase* obj = made.obj;
    ScriptValue field;
    // field is shared by all the steps below: each one fills it, then define stores it under a
    // name and frees it. It must be initialised again before the next use.
    const auto define = [&](const char* name) {
        field.flags = 7;
        JS_DefineOwnProperty(obj, name, &field, false);
        ScriptValue_Free(&field);
    };
    // An accessor yields get, set, enumerable and configurable; a data property yields value,
    // writable, enumerable and configurable. For example, the value 3 with WRITABLE and
    // CONFIGURABLE gives value 3, writable true, enumerable false, configurable true.
    if (JS_IsAccessorPair(desc)) {
        const char* names[2] = {"get", "set"};
        for (int which = 0; which < 2; ++which) {
            ScriptValue* slot = JS_AccessorSlot(desc->obj, which);
            // A missing getter or setter is still defined, as undefined, so that both fields exist
            // on the result.
            if (slot->kind == ValueKind::Unset || !slot->obj) ScriptValue_InitUndefined(&field);
            else JS_InitObject(&field, slot->obj);
            define(names[which]);
        }
    } else {
        ScriptValue_InitUndefined(&field);
        JS_CopyValue(&field, desc);
        define("value");
        ScriptValue_InitBool(&field, descFlags & VALUE_FLAG_WRITABLE);
        define("writable");
    }
    ScriptValue_InitBool(&field, descFlags & VALUE_FLAG_ENUMERABLE);
    define("enumerable");
    ScriptValue_InitBool(&field, descFlags & VALUE_FLAG_CONFIGURABLE);
    define("configurable");
    // The old content of out is released only after the last read of desc.
    ScriptValue_Free(out);
    *out = made;
}

// ---- Arguments objects ----------------------------------------------------------------------

void JS_CreateArgumentsObject(ScriptValue* out, VXObjectBase* callee, int argc, const ScriptValue* args,
                              bool strict) {
    ScriptValue made;
    JS_NewPlainObject(&made, nullptr, nullptr, 0, nullptr);
    VXObjectBase* obj = made.obj;
    obj->flags |= 1;
    obj->native_hook = reinterpret_cast<void*>(&JS_ArgumentsGetOwnProperty);
    obj->class_name = "Arguments";
    ScriptValue v;
    ScriptValue_InitReal(&v, argc);
    // Holds the number of arguments passed, even when the element store below is made larger.
    JS_StoreProperty(obj, "length", &v, VALUE_FLAG_WRITABLE | VALUE_FLAG_CONFIGURABLE);

    int32_t count = argc;
    if (callee) {
        ScriptValue length;
        ScriptValue_InitUnset(&length);
        JS_LookupProperty(callee, &length, "length");
        // The store gets room for the callee's declared parameters too. With one argument and a
        // callee length of 3, it has three slots and "length" still reads 1. A length of 65536 or
        // more, or NaN, fails the tests and leaves argc as the size.
        if (length.kind == ValueKind::Real && length.real > count && length.real < 65536.0)
            count = static_cast<int32_t>(length.real);
        ScriptValue_Free(&length);
    }
    VXObjectBase* store = VXObjectBase_New(count, ValueKind::Undefined, false);
    // The elements live in a separate object held in slot 1, apart from named properties such as
    // "length".
    JS_InitObject(obj->GetSlot(1), store);
    for (int i = argc - 1; i >= 0; --i) {
        ScriptValue* e = store->GetSlot(i);
        JS_CopyValue(e, &args[i]);
        e->flags = VALUE_FLAGS_NEW_VARIABLE;
    }
    // Strict calls, and calls without a callee object, get no "callee" property.
    if (!strict && callee) {
        JS_InitObject(&v, callee, VALUE_FLAG_WRITABLE | VALUE_FLAG_CONFIGURABLE);
        JS_DefineOwnProperty(obj, "callee", &v, false);
    }
    ScriptValue_Free(out);
    *out = made;
}

// ---- Built-in entries -------------------------------------------------------------------------

void JS_ForInIteratorGetNext(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    // The kind and pointer are checked before the cast below, since a value of another kind would
    // be read as an iterator. If the error call returns, the loop is given undefined.
    if (argc < 1 || args[0].kind != ValueKind::Iterator || !args[0].ptr) {
        Error_Runtime("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
        ScriptValue_SetUndefined(result);
        return;
    }
    auto* it = static_cast<CJSPropertyIterator*>(args[0].ptr);
    // Next writes the name into result itself; undefined is stored only when no name is left,
    // which ends the loop.
    if (!it->Next(result)) ScriptValue_SetUndefined(result);
}

// The own property a name value gives on `this`, through its hook; false
// when the name's conversion threw.
static bool OwnPropertyOf(CInstance* self, int argc, ScriptValue* args, ScriptValue* out) {
    // With no argument, the name is the text of undefined. On false, out has not been initialised,
    // so callers must return without reading or freeing it. When self is no object, out stays
    // Unset and the property counts as absent.
    ScriptValue name;
    ScriptValue_InitUndefined(&name);
    ScriptValue undefinedArg;
    ScriptValue_InitUndefined(&undefinedArg);
    if (JS_ToString(&name, argc > 0 ? &args[0] : &undefinedArg) != 0) {
        ScriptValue_Free(&name);
        return false;
    }
    VXObjectBase* obj = JS_AsObject(self);
    ScriptValue_InitUnset(out);
    if (obj) JS_GetOwnProperty(obj, out, ScriptValue_GetText(&name));
    ScriptValue_Free(&name);
    return true;
}

void JS_Object_HasOwnProperty(ScriptValue* result, CInstance* self, CInstance*, int argc, ScriptValue* args) {
    ScriptValue own;
    if (!OwnPropertyOf(self, argc, args, &own)) return;
    // An own property whose value is undefined still counts, because only Unset means absent.
    ScriptValue_SetBool(result, own.kind != ValueKind::Unset);
    ScriptValue_Free(&own);
}

void JS_Object_PropertyIsEnumerable(ScriptValue* result, CInstance* self, CInstance*, int argc,
                                    ScriptValue* args) {
    ScriptValue own;
    if (!OwnPropertyOf(self, argc, args, &own)) return;
    ScriptValue_SetBool(result, !JS_IsUndefinedOrUnset(&own) && (own.flags & VALUE_FLAG_ENUMERABLE));
    ScriptValue_Free(&own);
}
