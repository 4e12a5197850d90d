#pragma once
// Script objects of the script-object runtime and the primitives every
// other part of it stands on: own and inherited property look-up along the
// prototype chain, [[CanPut]], the ordinary [[Delete]], the callable and
// descriptor tests, SameValue, ToPropertyDescriptor, the property iterator
// behind for-in, and the array `length` accessor.
//
// A script object is a VXObjectBase used this way:
//   prototype      the next object of the chain, or null
//   class_name     a literal text ("Object", "Function", "Array", ...)
//   flags bit 0    extensible
//   named_variables  the named properties, internal ones ("[[...]]") too
//   slots          numbered value slots (variables, or array elements)
//   object_kind    0 ordinary, 1 game instance, 2 accessor pair, 3 a freed
//                  instance (Object/Instance_Husk.h)
//   native_hook    the get-own-property hook (JS_OwnPropertyHook); an
//                  object without one uses its nearest ancestor's
// A property is a ScriptValue whose flags are its attributes (1 enumerable,
// 2 configurable, 4 writable). A property that does not exist reads as a
// value of kind Unset.

#include <cstdint>

#include "Code/ScriptValue.h"
#include "Object/VXObjectBase.h"

class CInstance;
struct CVariableNode;

// Answers one object's own property for a name: out holds the property
// (payload, flags, kind) or is Unset.
using JS_OwnPropertyHook = void (*)(VXObjectBase* obj, ScriptValue* out, const char* name);

// The prototypes of the standard objects, made by their initialisers; the
// core reads them when it makes objects of those classes (null until then:
// the object gets no prototype).
struct JS_Prototypes {
    VXObjectBase* object = nullptr;
    VXObjectBase* function = nullptr;
    VXObjectBase* array = nullptr;
    VXObjectBase* boolean = nullptr;
    VXObjectBase* number = nullptr;
    VXObjectBase* string = nullptr;
    VXObjectBase* date = nullptr;
    VXObjectBase* error = nullptr;
    VXObjectBase* evalError = nullptr;
    VXObjectBase* rangeError = nullptr;
    VXObjectBase* referenceError = nullptr;
    VXObjectBase* syntaxError = nullptr;
    VXObjectBase* typeError = nullptr;
    VXObjectBase* uriError = nullptr;
};
extern JS_Prototypes g_JSPrototypes;

constexpr int32_t JS_OBJECT_ORDINARY = 0;
constexpr int32_t JS_OBJECT_INSTANCE = 1;
constexpr int32_t JS_OBJECT_ACCESSOR = 2;

// ---- Values -------------------------------------------------------------------

// dst := a copy of src (strings and arrays shared by reference count), the
// flags with it; what dst held is released. A copy never owns an object.
void JS_CopyValue(ScriptValue* dst, const ScriptValue* src);
// Releases what the value holds and makes it Unset / Undefined.
void JS_SetUnset(ScriptValue* v);
inline bool JS_IsUnset(const ScriptValue* v) { return v->kind == ValueKind::Unset; }
inline bool JS_IsUndefinedOrUnset(const ScriptValue* v) {
    return v->kind == ValueKind::Undefined || v->kind == ValueKind::Unset;
}
inline bool JS_IsObjectValue(const ScriptValue* v) { return v->kind == ValueKind::Object && v->obj; }
// An Object value whose object is an accessor pair.
inline bool JS_IsAccessorPair(const ScriptValue* v) {
    return v->kind == ValueKind::Object && v->obj && v->obj->object_kind == 2;
}
inline void JS_InitObject(ScriptValue* v, VXObjectBase* obj, uint32_t flags = 0) {
    v->obj = obj;
    v->flags = flags;
    v->kind = ValueKind::Object;
}

// Built-ins receive `this` as a CInstance pointer; in this runtime it may be
// any script object (instances are script objects at the same address).
inline VXObjectBase* JS_AsObject(CInstance* p) { return reinterpret_cast<VXObjectBase*>(p); }
inline CInstance* JS_AsInstance(VXObjectBase* p) { return reinterpret_cast<CInstance*>(p); }

// ---- The record ------------------------------------------------------------------

// The hook that answers for obj: its own, else its nearest ancestor's.
JS_OwnPropertyHook JS_HookOf(VXObjectBase* obj);
// The value slot a name has in obj by the variable-slot look-up (global
// names for the global-variables object, instance names otherwise), or
// null; `create` makes a hashed slot that does not exist yet.
ScriptValue* JS_VariableSlot(VXObjectBase* obj, const char* name, bool create);
// The property stored under a name, in the named list first and then in
// the variable slots; null when there is none. No hook, no getter.
ScriptValue* JS_FindRawProperty(VXObjectBase* obj, const char* name);
// Stores a copy of value under a name with the given flags, in its
// variable slot when it has one, else in the named list; the extensible
// bit is not consulted.
void JS_StoreProperty(VXObjectBase* obj, const char* name, const ScriptValue* value, uint32_t flags);
// JS_StoreProperty of a name the object's named list does not hold yet
// (the entries of an object being made, the members of a parsed object):
// no search of the list. `hash` is the name's CVariableList::NameHash.
void JS_StoreNewProperty(VXObjectBase* obj, const char* name, int32_t hash, const ScriptValue* value,
                         uint32_t flags);
// A name stored into many new objects (the keys of one parsed text): its
// hash, a holder of its text and its instance-variable slot, found once
// while no script runs. It holds a reference to the holder until released.
struct JS_NewName {
    SharedString* holder;
    int32_t hash;
    int32_t slot;  // the name's instance-variable slot, -1 for none, JS_NAME_SLOT_EACH_TIME
};
// The slot of a kept name is looked up at each store: the game's names may
// change while it is kept.
constexpr int32_t JS_NAME_SLOT_EACH_TIME = -2;
JS_NewName JS_PrepareNewName(const char* text, int32_t length);
void JS_ReleaseNewName(JS_NewName* name);
// A name the runtime itself gives every object of a kind ("[[Delete]]",
// "length", ...), prepared once and kept for the life of the process
// (in a static of its user): objects made by the ten thousand then share
// its holder without looking the text up each time.
JS_NewName JS_KeepName(const char* literal);
// JS_StoreNewProperty of a prepared or kept name; a prepared name only on
// an object that is not the global variables' object.
void JS_StoreNewProperty(VXObjectBase* obj, const JS_NewName& name, const ScriptValue* value, uint32_t flags);
// The same for internal entries: a Pointer property with flags 0.
void JS_SetInternalPointer(VXObjectBase* obj, const char* name, void* entry);
// The payload of an own named property of Pointer kind, or null.
void* JS_InternalPointer(VXObjectBase* obj, const char* name);
// An own named property (the named list only), or null.
ScriptValue* JS_NamedProperty(VXObjectBase* obj, const char* name);
// The same, made with a value of the initial kind when it is missing.
ScriptValue* JS_NamedPropertyForWrite(VXObjectBase* obj, const char* name, ValueKind initial);

// A new accessor pair: two hashed slots of kind Unset, object kind 2.
VXObjectBase* JS_NewAccessorPair();
// A value slot of an accessor pair: 0 the getter, 1 the setter.
ScriptValue* JS_AccessorSlot(VXObjectBase* pair, int which);

// The element store of an Array or Arguments object: the object in its
// value slot 1 (its slots are the elements, its slot count the length).
VXObjectBase* JS_ElementStore(VXObjectBase* obj);
// No element store holds more elements than this (16 bytes each): a length
// or an index past it is the RangeError "Unable to resize array", never an
// allocation of the whole range.
constexpr uint32_t JS_ARRAY_MAX_ELEMENTS = 1u << 26;
// Gives an element store exactly n elements: those from n on are released,
// new ones are undefined. More than JS_ARRAY_MAX_ELEMENTS throws the
// RangeError and changes nothing (false).
bool JS_ResizeElementStore(VXObjectBase* store, uint32_t n);

// ---- Look-up ---------------------------------------------------------------------------

void JS_GetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name);
void JS_LookupProperty(VXObjectBase* obj, ScriptValue* out, const char* name);
bool JS_CanPut(VXObjectBase* obj, const char* name);
// The ordinary [[Delete]]: out becomes Boolean true or false; a refused
// delete throws a TypeError when throwFlag is set.
void JS_Object_Delete(VXObjectBase* obj, ScriptValue* out, const char* name, bool throwFlag);

bool JS_HasCallSlot(VXObjectBase* obj);
bool JS_IsCallable(const ScriptValue* v);
bool JS_IsPrimitive(const ScriptValue* v);
bool JS_IsDataDescriptor(const ScriptValue* d);
bool JS_IsGenericDescriptor(const ScriptValue* d);
bool JS_SameValue(const ScriptValue* x, const ScriptValue* y);
// 0 done, 1 the value is no descriptor (out untouched).
int JS_ToPropertyDescriptor(ScriptValue* out, const ScriptValue* v);
bool Math_IsNonFinite(double x);
// One of the built-in variables the engine keeps once for the whole game.
bool Variable_IsBuiltinName(const char* name);

// Decimal-digit names of Array and Arguments objects: true when the name is
// made of the digits 0 to 9 only (the empty name included); the index
// saturates at 2147483647.
bool JS_DigitName(const char* name, int32_t* index);

// ---- Property iteration ------------------------------------------------------------

class CJSPropertyIterator {
public:
    explicit CJSPropertyIterator(VXObjectBase* obj, uint32_t mask = 1);
    ~CJSPropertyIterator();
    CJSPropertyIterator(const CJSPropertyIterator&) = delete;
    CJSPropertyIterator& operator=(const CJSPropertyIterator&) = delete;

    // The next name (a String value); false when the walk is over.
    bool Next(ScriptValue* name);
    // One raw step: every slot, element and named property with its value
    // (a plain copy: no reference taken).
    bool NextRaw(ScriptValue* name, ScriptValue* value);

    VXObjectBase* object;
    int32_t state;  // 0 variable slots, 1 elements, 2 named properties, 3 done
    int32_t index;
    uint32_t mask;
    bool walkPrototypes = false;
    bool includeInternal = false;
    CVariableNode* node = nullptr;  // the next named property, in the list's bucket order
    VXObjectBase* start = nullptr;
    CJSPropertyIterator* sub = nullptr;

private:
    bool Shadowed(const char* name) const;
};

// The array `length` accessor's native entries (built-in signature).
void Array_LengthGetter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
void Array_LengthSetter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
