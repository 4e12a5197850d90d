/*
 * Finds, stores, deletes and enumerates the properties of script objects. A name is backed by a
 * numbered value slot, flat in slots or hashed in slot_map, or by a node of the named list; stores
 * try the slot first and fall back on the list. Look-ups along the prototype chain ask a hook for
 * each object, while the raw helpers read the storage directly. Array elements sit apart in a
 * store object whose slot_count is the length; deletion, iteration and the length accessor all
 * work on it.
 */
#include "Javascript/JS_Object.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Code/BuiltinArgs.h"
#include "Code/Error.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Exception.h"
#include "Object/Instance_Class.h"
#include "Code/InternedStrings.h"
#include "Platform/Crc32.h"
#include "Platform/MemoryManager.h"
#include "Variable/CVariableList.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"

JS_Prototypes g_JSPrototypes;

// ---- Values ------------------------------------------------------------------------

void JS_CopyValue(ScriptValue* dst, const ScriptValue* src) {
    if (dst == src) return;
    // The copy is made and referenced before dst is released, since src may share, or lie inside,
    // what dst keeps alive.
    ScriptValue copy = *src;
    ScriptValue_AddRef(&copy);
    ScriptValue_Free(dst);
    ScriptValue_CopyFields(dst, copy);
    dst->flags &= ~VALUE_FLAG_OWNED;
}

void JS_SetUnset(ScriptValue* v) {
    ScriptValue_Free(v);
    ScriptValue_InitUnset(v);
}

// ---- The record -----------------------------------------------------------------------

JS_OwnPropertyHook JS_HookOf(VXObjectBase* obj) {
    for (VXObjectBase* r = obj; r; r = r->prototype)
        if (r->native_hook) return reinterpret_cast<JS_OwnPropertyHook>(r->native_hook);
    return nullptr;
}

// Turns the name into an index and the index into a cell. An index at or past slot_count counts as
// no slot, so storing callers fall back on the named list: index 7 in an object of 3 slots gives
// null. Flat cells already exist, so create matters for hashed storage only.
ScriptValue* JS_VariableSlot(VXObjectBase* obj, const char* name, bool create) {
    if (obj->slot_count <= 0 || !name) return nullptr;
    const bool global = obj == static_cast<VXObjectBase*>(GlobalVariablesObject);
    const int32_t index = global ? Variable_FindGlobalIndex(name) : Variable_FindInstanceSlot(name);
    if (index < 0 || index >= obj->slot_count) return nullptr;
    if (obj->slots) return &obj->slots[index];
    if (create) return obj->GetHashedSlot(index);
    return obj->slot_map ? obj->slot_map->Find(index) : nullptr;
}

ScriptValue* JS_NamedProperty(VXObjectBase* obj, const char* name) {
    if (!obj->named_variables) return nullptr;
    CVariableNode* node = obj->named_variables->FindByName(name);
    return node ? &node->value : nullptr;
}

ScriptValue* JS_FindRawProperty(VXObjectBase* obj, const char* name) {
    if (ScriptValue* v = JS_NamedProperty(obj, name)) return v;
    ScriptValue* slot = JS_VariableSlot(obj, name, false);
    // An Unset cell stands for a property that was deleted or never stored, so it is reported as
    // missing.
    return slot && slot->kind != ValueKind::Unset ? slot : nullptr;
}

ScriptValue* JS_NamedPropertyForWrite(VXObjectBase* obj, const char* name, ValueKind initial) {
    if (!obj->named_variables) obj->named_variables = new CVariableList();
    const int32_t hash = CVariableList::NameHash(name);
    CVariableNode* node = obj->named_variables->FindByName(name, hash);
    if (!node) {
        node = CVariableList::NewNameNode(name, hash);
        ScriptValue_InitUndefined(&node->value);
        node->value.kind = initial;
        obj->named_variables->Link(node);
    }
    return &node->value;
}

void JS_StoreProperty(VXObjectBase* obj, const char* name, const ScriptValue* value, uint32_t flags) {
    ScriptValue* target = JS_VariableSlot(obj, name, true);
    if (!target) target = JS_NamedPropertyForWrite(obj, name, ValueKind::Undefined);
    JS_CopyValue(target, value);
    // JS_CopyValue brings the source's flags along, so the wanted ones must be set after it.
    target->flags = flags;
}

namespace {
// The new named property's value slot, linked at the front of obj's list.
ScriptValue* LinkNewNamed(VXObjectBase* obj, CVariableNode* node) {
    if (!obj->named_variables) obj->named_variables = new CVariableList();
    // The store that follows releases the cell's old content, so a fresh node must hold a valid
    // value before it is handed out.
    ScriptValue_InitUndefined(&node->value);
    obj->named_variables->Link(node);
    return &node->value;
}

void StoreInto(ScriptValue* target, const ScriptValue* value, uint32_t flags) {
    JS_CopyValue(target, value);
    target->flags = flags;
}
}  // namespace

// The name must not be in the list already, as nothing here looks for an existing node. The hash
// is used only when the name has no slot.
void JS_StoreNewProperty(VXObjectBase* obj, const char* name, int32_t hash, const ScriptValue* value,
                         uint32_t flags) {
    ScriptValue* target = JS_VariableSlot(obj, name, true);
    if (!target) target = LinkNewNamed(obj, CVariableList::NewNameNode(name, hash));
    StoreInto(target, value, flags);
}

JS_NewName JS_PrepareNewName(const char* text, int32_t length) {
    JS_NewName name;
    name.holder = SharedString_Interned(text, length);
    // Must equal CVariableList::NameHash of the same text, or a later search by name would miss
    // the node.
    name.hash = static_cast<int32_t>(Crc32_Buffer(text, static_cast<size_t>(length)));
    name.slot = Variable_FindInstanceSlot(name.holder->text);
    return name;
}

void JS_ReleaseNewName(JS_NewName* name) {
    SharedString_SafeRelease(name->holder);
    name->holder = nullptr;
}

JS_NewName JS_KeepName(const char* literal) {
    JS_NewName name = JS_PrepareNewName(literal, static_cast<int32_t>(std::strlen(literal)));
    name.slot = JS_NAME_SLOT_EACH_TIME;
    return name;
}

// A kept name repeats the full slot look-up; a prepared one only compares its slot with
// slot_count. With slot 5, an object of 8 slots takes the value in that slot, while an object of 3
// slots leaves target null and gets a list node, as does any object when the slot is -1.
void JS_StoreNewProperty(VXObjectBase* obj, const JS_NewName& name, const ScriptValue* value, uint32_t flags) {
    ScriptValue* target = nullptr;
    if (name.slot == JS_NAME_SLOT_EACH_TIME)
        target = JS_VariableSlot(obj, name.holder->text, true);
    else if (name.slot >= 0 && name.slot < obj->slot_count)
        target = obj->slots ? &obj->slots[name.slot] : obj->GetHashedSlot(name.slot);
    if (!target) {
        // The node takes over this reference; the one held by the JS_NewName stays with it until
        // JS_ReleaseNewName.
        ++name.holder->refCount;
        target = LinkNewNamed(obj, CVariableList::NewNameNode(name.holder, name.hash));
    }
    StoreInto(target, value, flags);
}

// JS_InternalPointer searches the named list only, so the name must be one that has no variable
// slot, or the entry would not be found again.
void JS_SetInternalPointer(VXObjectBase* obj, const char* name, void* entry) {
    ScriptValue v;
    ScriptValue_InitPointer(&v, entry);
    JS_StoreProperty(obj, name, &v, 0);
}

void* JS_InternalPointer(VXObjectBase* obj, const char* name) {
    ScriptValue* v = JS_NamedProperty(obj, name);
    return v && v->kind == ValueKind::Pointer ? v->ptr : nullptr;
}

VXObjectBase* JS_NewAccessorPair() {
    VXObjectBase* pair = VXObjectBase_New(2, ValueKind::Unset, false);
    pair->object_kind = JS_OBJECT_ACCESSOR;
    return pair;
}

ScriptValue* JS_AccessorSlot(VXObjectBase* pair, int which) { return pair->GetSlot(which); }

// ---- Look-up ---------------------------------------------------------------------------

void JS_GetOwnProperty(VXObjectBase* obj, ScriptValue* out, const char* name) {
    // A hook found on an ancestor is still called with obj itself, so it answers for obj's own
    // properties. With no hook on the chain every name reads as Unset.
    if (JS_OwnPropertyHook hook = JS_HookOf(obj)) hook(obj, out, name);
    else JS_SetUnset(out);
}

// Stops at the first object whose answer is not Unset, so a property holding undefined ends the
// walk. An accessor comes back as its pair; no getter is called here.
void JS_LookupProperty(VXObjectBase* obj, ScriptValue* out, const char* name) {
    JS_SetUnset(out);
    for (VXObjectBase* r = obj; r; r = r->prototype) {
        JS_GetOwnProperty(r, out, name);
        if (out->kind != ValueKind::Unset) return;
    }
}

bool JS_CanPut(VXObjectBase* obj, const char* name) {
    ScriptValue own;
    ScriptValue_InitUndefined(&own);
    JS_GetOwnProperty(obj, &own, name);
    bool answer;
    if (JS_IsUndefinedOrUnset(&own)) {
        answer = obj->IsExtensible();
        if (obj->prototype) {
            ScriptValue inherited;
            ScriptValue_InitUndefined(&inherited);
            JS_LookupProperty(obj, &inherited, name);
            if (!JS_IsUndefinedOrUnset(&inherited) && !JS_IsAccessorPair(&inherited))
                answer = (inherited.flags & VALUE_FLAG_WRITABLE) != 0;
            ScriptValue_Free(&inherited);
        }
    } else if (JS_IsAccessorPair(&own)) {
        // Slot 1 is the setter: a pair made from a getter alone has it Unset and refuses the
        // write.
        answer = !JS_IsUndefinedOrUnset(JS_AccessorSlot(own.obj, 1));
    } else {
        answer = (own.flags & VALUE_FLAG_WRITABLE) != 0;
    }
    ScriptValue_Free(&own);
    return answer;
}

bool JS_DigitName(const char* name, int32_t* index) {
    int64_t n = 0;
    for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        n = n * 10 + (*p - '0');
        // Clamping at each digit keeps n far from int64_t overflow however long the name is.
        // "3000000000" stands at 300000000 after nine digits, passes the limit with the tenth and
        // ends as 2147483647.
        if (n > INT32_MAX) n = INT32_MAX;
    }
    *index = static_cast<int32_t>(n);
    return true;
}

static bool IsArrayLike(const VXObjectBase* obj) {
    return obj->class_name &&
           (std::strcmp(obj->class_name, "Array") == 0 || std::strcmp(obj->class_name, "Arguments") == 0);
}

// The element store of an Array or Arguments object (its value slot 1), or null.
VXObjectBase* JS_ElementStore(VXObjectBase* obj) {
    // The store lies in slot 1, so fewer than two slots means there is none. Find makes no cell,
    // so asking does not change the object.
    if (obj->slot_count <= 1) return nullptr;
    ScriptValue* s = obj->slots ? &obj->slots[1] : (obj->slot_map ? obj->slot_map->Find(1) : nullptr);
    return s && JS_IsObjectValue(s) ? s->obj : nullptr;
}

void JS_Object_Delete(VXObjectBase* obj, ScriptValue* out, const char* name, bool throwFlag) {
    ScriptValue_SetBool(out, false);
    int32_t n;
    // JS_DigitName accepts the empty name, hence the separate test of the first character.
    if (*name && IsArrayLike(obj) && JS_DigitName(name, &n)) {
        VXObjectBase* store = JS_ElementStore(obj);
        if (!store || n < 0 || n >= store->slot_count) return;
        ScriptValue* e = store->GetSlot(n);
        // The cell stays and only its value goes, so the length and the other indexes hold:
        // deleting "1" from 4, 5, 6 leaves 4, undefined, 6.
        ScriptValue_Free(e);
        ScriptValue_InitUndefined(e);
        ScriptValue_SetBool(out, true);
        return;
    }
    CVariableNode* node = obj->named_variables ? obj->named_variables->FindByName(name) : nullptr;
    ScriptValue* slot = node ? nullptr : JS_VariableSlot(obj, name, false);
    ScriptValue* found = node ? &node->value : slot;
    if (found && found->kind != ValueKind::Unset) {
        if (!(found->flags & VALUE_FLAG_CONFIGURABLE)) {
            if (throwFlag) JS_ThrowTypeError("Trying to delete a non-configurable variable in a strict mode script.");
            return;
        }
        // A list node can go completely. A slot belongs to its name's index, so it is only emptied
        // to Unset, which JS_FindRawProperty reads as missing.
        if (node) {
            obj->named_variables->Remove(node);  // frees the node
        } else {
            JS_SetUnset(slot);
        }
    }
    ScriptValue_SetBool(out, true);
}

// Only obj's own named list is searched, so inheriting from a function does not make an object
// callable.
bool JS_HasCallSlot(VXObjectBase* obj) {
    return JS_NamedProperty(obj, "[[Call_Script]]") || JS_NamedProperty(obj, "[[Call_Cpp]]");
}

bool JS_IsCallable(const ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Real: case ValueKind::String: case ValueKind::Undefined: case ValueKind::Unset:
    case ValueKind::Int32: case ValueKind::Int64: case ValueKind::Null: case ValueKind::Bool:
        return false;
    case ValueKind::Object:
        return v->obj && JS_HasCallSlot(v->obj);
    // Kinds such as Pointer or Accessor raise a runtime error here, so a filled cell of an
    // accessor pair must not be passed in.
    default:
        Error_Runtime("unhandled type for JS_IsCallable");
        return false;
    }
}

bool JS_IsPrimitive(const ScriptValue* v) {
    switch (v->kind) {
    case ValueKind::Real: case ValueKind::String: case ValueKind::Undefined: case ValueKind::Int32:
    case ValueKind::Int64: case ValueKind::Null: case ValueKind::Bool:
        return true;
    default:
        return false;
    }
}

bool JS_IsDataDescriptor(const ScriptValue* d) { return d->kind != ValueKind::Unset && !JS_IsAccessorPair(d); }

bool JS_IsGenericDescriptor(const ScriptValue* d) { return d->kind == ValueKind::Unset; }

bool JS_SameValue(const ScriptValue* x, const ScriptValue* y) {
    if (x->kind != y->kind || static_cast<uint32_t>(x->kind) > 12) return false;
    switch (x->kind) {
    case ValueKind::Real: return x->real == y->real;
    case ValueKind::Int32: return x->i32 == y->i32;
    case ValueKind::Int64: return static_cast<double>(x->i64) == static_cast<double>(y->i64);
    case ValueKind::String: {
        const char* a = ScriptValue_GetText(x);
        const char* b = ScriptValue_GetText(y);
        return std::strcmp(a ? a : "", b ? b : "") == 0;
    }
    case ValueKind::Undefined: case ValueKind::Null: return true;
    case ValueKind::Object: return x->obj == y->obj;
    default: return false;
    }
}

// Builds the descriptor in out: the value itself or an accessor pair, with the attributes as its
// flags. Only a non-object argument leaves out as it was; a refusal in the get/set loop comes
// after out has been rewritten, so its content means nothing then.
int JS_ToPropertyDescriptor(ScriptValue* out, const ScriptValue* v) {
    if (!JS_IsObjectValue(v)) return 1;
    VXObjectBase* obj = v->obj;
    ScriptValue_Free(out);
    ScriptValue_InitUndefined(out);
    bool seenData = false;
    ScriptValue field;
    ScriptValue_InitUnset(&field);
    // Each call overwrites field, so its content must be used before the next one. Inherited
    // fields count too, since the look-up follows the prototype chain.
    const auto present = [&](const char* name) {
        JS_LookupProperty(obj, &field, name);
        return field.kind != ValueKind::Unset;
    };
    uint32_t flags = 0;
    if (present("value")) {
        JS_CopyValue(out, &field);
        seenData = true;
    }
    if (present("enumerable") && JS_ToBoolean(&field)) flags |= VALUE_FLAG_ENUMERABLE;
    if (present("configurable") && JS_ToBoolean(&field)) flags |= VALUE_FLAG_CONFIGURABLE;
    if (present("writable")) {
        if (JS_ToBoolean(&field)) flags |= VALUE_FLAG_WRITABLE;
        seenData = true;
    }
    // The getter (slot 0) and setter (slot 1) fields.
    const char* names[2] = {"get", "set"};
    for (int which = 0; which < 2; ++which) {
        if (!present(names[which])) continue;
        const bool isUndefined = field.kind == ValueKind::Undefined;
        // A get or set beside value or writable is refused, and so is one that is neither callable
        // nor undefined. An undefined one passes but leaves its slot Unset.
        if ((!isUndefined && !JS_IsCallable(&field)) || seenData) {
            JS_SetUnset(&field);
            out->flags = flags;
            return 1;
        }
        // The first field present replaces out by a new pair and the second adds to it: { get: f }
        // ends with f in slot 0 and slot 1 Unset, which JS_CanPut takes as having no setter.
        if (!JS_IsAccessorPair(out)) {
            ScriptValue_Free(out);
            JS_InitObject(out, JS_NewAccessorPair());
        }
        if (!isUndefined) {
            ScriptValue* slot = JS_AccessorSlot(out->obj, which);
            *slot = field;
            slot->flags = 0;
            slot->kind = ValueKind::Accessor;
        }
    }
    JS_SetUnset(&field);
    // Set last, because JS_CopyValue and JS_InitObject both overwrite the flags of out.
    out->flags = flags;
    return 0;
}

bool Math_IsNonFinite(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // In an IEEE 754 double, all exponent bits set means an infinity or NaN.
    return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

bool Variable_IsBuiltinName(const char* name) {
    static const char* const kNames[] = {
        "application_surface", "argument", "argument0", "argument1", "argument10", "argument11", "argument12",
        "argument13", "argument14", "argument15", "argument2", "argument3", "argument4", "argument5",
        "argument6", "argument7", "argument8", "argument9", "argument_count", "argument_relative", "async_load",
        "background_alpha", "background_blend", "background_color", "background_colour",
        "background_foreground", "background_height", "background_hspeed", "background_htiled",
        "background_index", "background_showcolor", "background_showcolour", "background_visible",
        "background_vspeed", "background_vtiled", "background_width", "background_x", "background_xscale",
        "background_y", "background_yscale", "browser_height", "browser_width", "caption_health",
        "caption_lives", "caption_score", "current_day", "current_hour", "current_minute", "current_month",
        "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite", "debug_mode",
        "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number",
        "event_object", "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name",
        "game_save_id", "kestrune_version", "health", "instance_count", "instance_id", "keyboard_key",
        "keyboard_lastchar", "keyboard_lastkey", "keyboard_string", "lives", "mouse_button",
        "mouse_lastbutton", "mouse_x", "mouse_y", "os_browser", "os_device", "os_type", "os_version",
        "pointer_invalid", "pointer_null", "program_directory", "room", "room_caption", "room_first",
        "room_height", "room_last", "room_persistent", "room_speed", "room_width", "score", "secure_mode",
        "show_health", "show_lives", "show_score", "temp_directory", "transition_color", "transition_kind",
        "transition_steps", "undefined", "view_angle", "view_current", "view_enabled", "view_hborder",
        "view_hport", "view_hspeed", "view_hview", "view_object", "view_surface_id", "view_camera",
        "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview", "view_xport", "view_xview",
        "view_yport", "view_yview",
    };
    if (!name) return false;
    // The list is not strictly alphabetical (view_surface_id stands before view_camera), so a
    // binary search would need it sorted first.
    for (const char* n : kNames)
        if (std::strcmp(n, name) == 0) return true;
    return false;
}

// ---- Property iteration ---------------------------------------------------------------

CJSPropertyIterator::CJSPropertyIterator(VXObjectBase* obj, uint32_t mask_) : object(obj), index(2), mask(mask_) {
    // The walk goes through hashed slots, elements and named properties in that order. index
    // starts at 2, so the slot walk passes over slots 0 and 1, the latter being where an array
    // keeps its element store.
    node = obj->named_variables ? obj->named_variables->FirstInOrder() : nullptr;
    state = obj->slot_count > 0 && obj->slot_map ? 0 : 2;
    // An array or arguments object with flat slots has no hashed variables
    // to walk, but its elements are still its own properties.
    if (state == 2 && IsArrayLike(obj) && JS_ElementStore(obj)) {
        state = 1;
        index = 0;
    }
}

CJSPropertyIterator::~CJSPropertyIterator() { delete sub; }

// A step may carry nothing: an empty name, an Unset value or, when there is no named property,
// untouched arguments. The caller must therefore pass in an Unset value and filter the results, as
// Next does. The value is borrowed and must not be released.
bool CJSPropertyIterator::NextRaw(ScriptValue* name, ScriptValue* value) {
    switch (state) {
    case 0: {
        ScriptValue* cell = object->slot_map ? object->slot_map->Find(index) : nullptr;
        const char* text = Variable_InstanceNameAt(index);
        ScriptValue_SetString(name, text ? text : "");
        if (cell) *value = *cell;
        else ScriptValue_InitUnset(value);
        if (++index >= object->slot_count) {
            if (object->slot_count <= 1) state = 2;
            else index = 0, state = 1;
        }
        return true;
    }
    case 1: {
        VXObjectBase* store = JS_ElementStore(object);
        if (store && store->slot_count > 0) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", index);
            ScriptValue_SetString(name, digits);
            *value = *store->GetSlot(index);
            if (++index >= store->slot_count) state = 2;
        } else {
            ScriptValue_SetString(name, "");
            state = 2;
        }
        return true;
    }
    case 2:
        if (!node) {
            state = 3;
            return true;
        }
        JS_CopyValue(name, &node->key);
        *value = node->value;
        // Stepping on before returning means the walk no longer needs the node it has just
        // reported.
        node = object->named_variables->NextInOrder(node);
        if (!node) state = 3;
        return true;
    default:
        return false;
    }
}

// Tests the objects from start up to, but not including, the current one. Flags are not looked at,
// so a non-enumerable property hides an inherited name as well.
bool CJSPropertyIterator::Shadowed(const char* name) const {
    for (VXObjectBase* r = start; r && r != object; r = r->prototype)
        if (JS_FindRawProperty(r, name)) return true;
    return false;
}

// Takes raw steps until one passes all filters; then, with walkPrototypes set, a sub-iterator does
// the same for the prototype, and so on up the chain. After a false answer the walk must not be
// continued: sub is gone, and another call would begin the prototypes again.
bool CJSPropertyIterator::Next(ScriptValue* name) {
    while (state != 3) {
        ScriptValue value;
        ScriptValue_InitUnset(&value);
        NextRaw(name, &value);
        const char* text = ScriptValue_GetText(name);
        bool skip = name->kind != ValueKind::String || !text;
        if (!skip && !includeInternal && std::strlen(text) > 2 && text[0] == '[' && text[1] == '[') skip = true;
        // Applies only when the mask has bit 0, and one common bit is enough. The default mask 1
        // passes enumerable properties; mask 0 turns the test off.
        if (!skip && (mask & 1) && !(value.flags & mask)) skip = true;
        if (!skip && value.kind == ValueKind::Unset) skip = true;
        if (!skip && start && Shadowed(text)) skip = true;
        if (!skip) return true;
        ScriptValue_SetUndefined(name);
    }
    if (!walkPrototypes) return false;
    if (!sub) {
        if (!object->prototype) return false;
        sub = new CJSPropertyIterator(object->prototype, mask);
        sub->walkPrototypes = true;
        // Each level gets the outermost object, so a name is tested against all nearer objects and
        // not just the one before.
        sub->start = start ? start : object;
    }
    if (sub->Next(name)) return true;
    delete sub;
    sub = nullptr;
    return false;
}

// The limit is tested before anything changes, and it also keeps the cast to int32_t in range.
// Shrinking from 5 to 2 releases elements 2 to 4; growing back to 5 makes those three undefined.
bool JS_ResizeElementStore(VXObjectBase* store, uint32_t n) {
    if (n > JS_ARRAY_MAX_ELEMENTS) {
        JS_ThrowRangeError("Unable to resize array");
        return false;
    }
    const int32_t length = store->slot_count;
    const auto count = static_cast<int32_t>(n);
    if (store->slots) {
        for (int32_t i = count; i < length; ++i) ScriptValue_Free(&store->slots[i]);
        // Room for one cell is kept even at length 0, because a null slots pointer would mark the
        // store as hashed.
        store->slots = static_cast<ScriptValue*>(MemRealloc(store->slots, sizeof(ScriptValue) * (count > 0 ? count : 1)));
        for (int32_t i = length; i < count; ++i) ScriptValue_InitUndefined(&store->slots[i]);
    } else {
        for (int32_t i = count; i < length; ++i)
            if (ScriptValue* cell = store->slot_map ? store->slot_map->Find(i) : nullptr) JS_SetUnset(cell);
        // Growing a hashed store creates a cell for each new index, so a large length costs memory
        // at once.
        for (int32_t i = length; i < count; ++i) ScriptValue_SetUndefined(store->GetHashedSlot(i));
    }
    store->slot_count = store->slot_capacity = count;
    return true;
}

// ---- The array length accessor ----------------------------------------------------------

static VXObjectBase* ArrayStoreOfThis(CInstance* self) {
    VXObjectBase* obj = JS_AsObject(self);
    // Takes Array only: an Arguments object gives null here although IsArrayLike accepts it.
    if (!obj || !obj->class_name || std::strcmp(obj->class_name, "Array") != 0) return nullptr;
    return JS_ElementStore(obj);
}

void Array_LengthGetter(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
    VXObjectBase* store = ArrayStoreOfThis(self);
    ScriptValue_SetReal(result, store ? store->slot_count : 0);
}

void Array_LengthSetter(ScriptValue*, CInstance* self, CInstance*, int, ScriptValue* args) {
    // The argument is converted before the object is looked at, so the conversion happens even
    // when there is no array to resize.
    const uint32_t n = Arg_GetUInt32(args, 0);
    VXObjectBase* store = ArrayStoreOfThis(self);
    if (!store) return;
    JS_ResizeElementStore(store, n);
}
