/*
 * Builds the runtime's basic objects and turns script objects into JSON nodes.
 * JS_NewObjectDefinedBy makes the common base object; Wrap adds a prototype, a class name and a
 * stored primitive to it for the Boolean, Number, String and Date wrappers. Prototypes are read
 * from g_JSPrototypes at the moment of creation, so an object made before an entry is filled in
 * does not pick it up later. The String hook and the resource table are likewise shared state that
 * has to be set before the code that reads it runs.
 */
#include "Javascript/JS_Create.h"

#include <json-c/json.h>

#include <charconv>
#include <cstdio>
#include <cstring>

#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"
#include "Javascript/JS_String.h"
#include "Platform/Crc32.h"
#include "Variable/CVariableList.h"
#include "Variable/VariableNames.h"

namespace {
// Null until JS_SetStringObjectHook is called; String objects made before that keep the ordinary
// hook.
void* g_StringHook = nullptr;

// Slot 0 (the companion or prototype property) and slot 1 (an element
// store) exist in every object, whatever the game's instance names.
int32_t ObjectSlotCount() {
    const int32_t n = Variable_InstanceNameCount();
    return n > 2 ? n : 2;
}

// The class name is stored as a pointer, so it has to outlive the object; the callers pass
// literals. The new object is complete before result's old contents are released.
void Wrap(ScriptValue* result, VXObjectBase* prototype, const char* className, const ScriptValue* primitive) {
    VXObjectBase* obj = JS_NewOrdinaryObject();
    obj->prototype = prototype;
    obj->class_name = className;
    obj->flags |= 1;
    JS_StoreProperty(obj, "[[PrimitiveValue]]", primitive, 0);
    ScriptValue_Free(result);
    JS_InitObject(result, obj);
}
}  // namespace

// Entries start with null callbacks, and JS_InitResourceObject skips a kind that lacks one of the
// three.
JS_ResourceKind g_JSResourceKinds[JS_RESOURCE_KINDS];

VXObjectBase* JS_NewObjectDefinedBy(void* define) {
    VXObjectBase* obj = VXObjectBase_New(ObjectSlotCount(), ValueKind::Unset, true);
    obj->flags |= 1;
    obj->prototype = g_JSPrototypes.object;
    obj->class_name = "Object";
    obj->native_hook = reinterpret_cast<void*>(&JS_OrdinaryGetOwnProperty);
    // A new object's named list is empty (a pooled one's was emptied).
    static const JS_NewName kDelete = JS_KeepName("[[Delete]]");
    // The names are static, so they are prepared on the first call and reused for later objects.
    static const JS_NewName kDefine = JS_KeepName("[[DefineOwnProperty]]");
    ScriptValue entry;
    ScriptValue_InitPointer(&entry, reinterpret_cast<void*>(&JS_Object_Delete));
    JS_StoreNewProperty(obj, kDelete, &entry, 0);
    // entry can be overwritten without being freed, because it holds a plain function pointer.
    ScriptValue_InitPointer(&entry, define);
    JS_StoreNewProperty(obj, kDefine, &entry, 0);
    return obj;
}

VXObjectBase* JS_NewOrdinaryObject() {
    return JS_NewObjectDefinedBy(reinterpret_cast<void*>(&JS_DefineOwnPropertyOrdinary));
}

void JS_NewPlainObject(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    VXObjectBase* obj = JS_NewOrdinaryObject();
    ScriptValue_Free(result);
    JS_InitObject(result, obj);
}

// obj and its companion refer to each other, through slot 0 one way and "constructor" the other.
// obj must already have a slot 0, which ObjectSlotCount guarantees for objects made here. Old slot
// contents are released, so a second call replaces the companion. Neither link is flagged
// enumerable.
void JS_AddCompanion(VXObjectBase* obj) {
    VXObjectBase* companion = VXObjectBase_New(Variable_InstanceNameCount(), ValueKind::Unset, true);
    companion->prototype = g_JSPrototypes.object;
    companion->native_hook = reinterpret_cast<void*>(&JS_OrdinaryGetOwnProperty);
    ScriptValue self;
    JS_InitObject(&self, obj);
    static const JS_NewName kConstructor = JS_KeepName("constructor");
    JS_StoreNewProperty(companion, kConstructor, &self, VALUE_FLAG_WRITABLE | VALUE_FLAG_CONFIGURABLE);
    ScriptValue* slot = obj->GetSlot(0);
    ScriptValue_Free(slot);
    JS_InitObject(slot, companion, VALUE_FLAG_WRITABLE | VALUE_FLAG_CONFIGURABLE);
}

void JS_NewBooleanObject(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue b;
    ScriptValue_InitBool(&b, argc > 0 && JS_ToBoolean(&args[0]));
    Wrap(result, g_JSPrototypes.boolean, "Boolean", &b);
    // Has to follow Wrap, which puts the new object into result. The Number, String and Date
    // makers add no companion.
    JS_AddCompanion(result->obj);
}

void JS_NewNumberObject(ScriptValue* result, double value) {
    ScriptValue n;
    ScriptValue_InitReal(&n, value);
    Wrap(result, g_JSPrototypes.number, "Number", &n);
}

void JS_SetStringObjectHook(void* hook) { g_StringHook = hook; }

// Wraps the text, attaches a UTF-16 copy and then adds one property per code unit plus "length".
// For "abc" the names are "0", "1" and "2", and length is 3. Null text is treated as the empty
// string, which gets no index properties and length 0.
void JS_NewStringObject(ScriptValue* result, const char* text) {
    ScriptValue s;
    ScriptValue_InitUndefined(&s);
    ScriptValue_SetString(&s, text ? text : "");
    Wrap(result, g_JSPrototypes.string, "String", &s);
    ScriptValue_Free(&s);
    VXObjectBase* obj = result->obj;
    if (g_StringHook) obj->native_hook = g_StringHook;
    auto* units = new C_UTF16String(text ? text : "");
    ScriptValue owned;
    ScriptValue_InitPointer(&owned, units);
    JS_StoreProperty(obj, "[[PrimitiveValue_UTF16]]", &owned, 0);
    // The store above was made with flags 0, so the owned flag is set afterwards on the stored
    // value itself, not on the local one.
    JS_NamedProperty(obj, "[[PrimitiveValue_UTF16]]")->flags = VALUE_FLAG_OWNED;
    // Every index is an own enumerable property; its placeholder is
    // undefined and the String hook answers reads of it. The object has
    // neither index names nor "length" yet, so each is linked without a
    // search (searching the 64 buckets made a long text's wrapper
    // quadratic) under a holder of its own (a long text's indexes would
    // only turn the shared names over).
    CVariableList* list = obj->named_variables;
    ScriptValue length;
    ScriptValue_InitReal(&length, units->count);
    ScriptValue* lengthSlot = JS_VariableSlot(obj, "length", true);
    char name[16];
    for (int32_t i = 0; i < units->count; ++i) {
        // to_chars writes no terminating zero, so the length comes from the returned end pointer:
        // index 12 gives "12" and 2 bytes. Sixteen characters are enough for an int32_t.
        const auto written = std::to_chars(name, name + sizeof name, i);
        const auto bytes = static_cast<int32_t>(written.ptr - name);
        SharedString* text = SharedString_NewLength(name, bytes);
        // Decimal digits take one byte each, so the byte count is also the character count.
        text->ascii = 1;
        text->charCount = bytes;
        CVariableNode* node =
            CVariableList::NewNameNode(text, static_cast<int32_t>(Crc32_Buffer(name, static_cast<size_t>(bytes))));
        ScriptValue_InitUndefined(&node->value);
        node->value.flags = VALUE_FLAGS_NEW_VARIABLE;
        list->Link(node);
    }
    // "length" goes into a variable slot when the object has one for that name, and otherwise
    // becomes a linked node like the indexes. Flags of 0 in the slot leave it neither writable,
    // enumerable nor configurable.
    if (lengthSlot) {
        JS_CopyValue(lengthSlot, &length);
        lengthSlot->flags = 0;
        return;
    }
    CVariableNode* node = CVariableList::NewNameNode("length");
    node->value = length;
    list->Link(node);
}

void JS_NewDateObject(ScriptValue* result, double time) {
    ScriptValue t;
    ScriptValue_InitReal(&t, time);
    Wrap(result, g_JSPrototypes.date, "Date", &t);
}

void JS_NewObjectLiteral(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    VXObjectBase* obj = JS_NewOrdinaryObject();
    // The bound requires a complete pair: with argc 5, k takes 0 and 1, and the name in args[4] is
    // ignored for want of a value.
    for (int k = 0; 2 * k + 1 < argc; ++k) {
        const char* name = ScriptValue_GetText(&args[2 * k]);
        if (!name) continue;  // the compiler passes string names only
        // The value's own flags are kept and the defaults for a new variable are added to them.
        JS_StoreProperty(obj, name, &args[2 * k + 1], args[2 * k + 1].flags | VALUE_FLAGS_NEW_VARIABLE);
    }
    ScriptValue_Free(result);
    JS_InitObject(result, obj);
}

void JS_InitResourceObject(VXObjectBase* globalScope) {
    VXObjectBase* resources = JS_NewOrdinaryObject();
    for (const JS_ResourceKind& kind : g_JSResourceKinds) {
        if (!kind.count || !kind.exists || !kind.name) continue;
        const int count = kind.count();
        for (int i = 0; i < count; ++i) {
            // Gaps are skipped without renumbering: if index 1 of 3 does not exist, the names of 0
            // and 2 are stored with the values 0 and 2.
            if (!kind.exists(i)) continue;
            const char* name = kind.name(i);
            if (!name) continue;
            ScriptValue index;
            ScriptValue_InitReal(&index, i);
            JS_StoreProperty(resources, name, &index, VALUE_FLAG_ENUMERABLE);
        }
    }
    if (!globalScope) return;
    ScriptValue v;
    JS_InitObject(&v, resources);
    JS_StoreProperty(globalScope, "resource", &v, VALUE_FLAG_ENUMERABLE);
}

json_object* Json_ObjectFromScriptObject(const ScriptValue* objectValue,
                                         json_object* (*convert)(const ScriptValue* value, void* context),
                                         void* context) {
    // A value that is not an object yields an empty JSON object rather than null, so the caller
    // gets a node either way.
    if (!JS_IsObjectValue(objectValue)) return json_object_new_object();
    VXObjectBase* obj = objectValue->obj;
    // An array is written as a JSON array of its elements (a hole as null).
    if (obj->class_name && std::strcmp(obj->class_name, "Array") == 0) {
        json_object* array = json_object_new_array();
        VXObjectBase* store = JS_ElementStore(obj);
        const int32_t count = store ? store->slot_count : 0;
        // json-c takes over the reference it is given, here and in json_object_object_add below,
        // so convert must return one that the container may own. An array without an element store
        // is written as [].
        for (int32_t i = 0; i < count; ++i) json_object_array_add(array, convert(store->GetSlot(i), context));
        return array;
    }
    json_object* json = json_object_new_object();
    CJSPropertyIterator it(obj, 1);
    ScriptValue name, value;
    ScriptValue_InitUndefined(&name);
    ScriptValue_InitUnset(&value);
    while (it.Next(&name)) {
        const char* text = ScriptValue_GetText(&name);
        // The stored value: an accessor converts as its pair, no getter runs.
        if (const ScriptValue* stored = JS_FindRawProperty(obj, text)) JS_CopyValue(&value, stored);
        else JS_SetUnset(&value);
        json_object_object_add(json, text, convert(&value, context));
    }
    ScriptValue_Free(&name);
    ScriptValue_Free(&value);
    return json;
}
