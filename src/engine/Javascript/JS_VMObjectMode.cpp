// The interpreter's object mode: the instructions whose mode bits, scope
// selectors (-9 to -13) or forms (callv, pushenv of an object value, pushv,
// popv, deletes, declares) follow the rules of the script-object runtime.
// Errors are script exceptions (TypeError, ReferenceError); after every
// operation that may throw, execution goes on in the handler when this
// activation holds it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Code/Error.h"
#include "Code/VM_Internal.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Compare.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Exception.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_ObjectObject.h"
#include "Javascript/JS_Property.h"
#include "Javascript/JS_StringObject.h"
#include "Object/Instance_Husk.h"
#include "Object/VXObjectBase.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Variable/CVariableList.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"

namespace {

// ---- Values on the stack -------------------------------------------------------------

uint8_t* PushBool(uint8_t* sp, bool b) {
    // The stack grows towards lower addresses: a push lowers sp, and sp + n lies deeper. A Bool
    // element takes 4 bytes and holds 0 or 1.
    sp -= 4;
    VM_Store<int32_t>(sp, b ? 1 : 0);
    return sp;
}

// After an operation that may have thrown: the handler of this activation
// takes over, or (no handler here) the activation stops.
uint8_t* AfterThrow(uint8_t* sp, VMExec* vm) { return JS_ResumeInHandler(sp, vm); }

// The object a value names: an Object or Pointer value itself, else its
// ToObject wrapper (held in `holder`). Null when it has none.
VXObjectBase* ObjectOf(const ScriptValue* v, ScriptValue* holder) {
    // The ptr is passed on unchecked, so a null one gives null too, and callers test for it. For a
    // primitive the object comes from `holder`, which must not be freed before the last use of the
    // object.
    if (v->kind == ValueKind::Object || v->kind == ValueKind::Pointer) return static_cast<VXObjectBase*>(v->ptr);
    if (F_JS_ToObject(holder, v) == JS_STATUS_OK && JS_IsObjectValue(holder)) return holder->obj;
    return nullptr;
}

const char* NameOf(VMExec* vm, int32_t scope, int32_t id) {
    const char* n = Variable_GetName(vm->name, scope, id);
    // The answer is not null, so it can go straight into a %s format or a lookup by name.
    return n ? n : "<unknown variable>";
}

// A slot of an object, or null when it has no such slot.
ScriptValue* SlotOf(VXObjectBase* obj, int32_t slot) {
    // An id below VARIABLE_ID_USER_BASE gives a negative slot and is turned away here. Slots live
    // in a flat array or, without one, in a map, where the lookup may find nothing.
    if (!obj || slot < 0 || slot >= obj->slot_count) return nullptr;
    if (obj->slots) return &obj->slots[slot];
    return obj->slot_map ? obj->slot_map->Find(slot) : nullptr;
}

// ---- Reads -----------------------------------------------------------------------------

// obj.name along the prototype chain: the named list, else slot id - 100000;
// an accessor is read through its getter.
void ReadMember(VXObjectBase* obj, const char* name, int32_t id, int32_t index, ScriptValue* out) {
    JS_SetUnset(out);
    // The walk ends at the first object that yields something other than Unset. An Unset slot on a
    // near object therefore does not hide a property further up, while an Undefined one does.
    for (VXObjectBase* r = obj; r && out->kind == ValueKind::Unset; r = r->prototype) {
        if (ScriptValue* named = JS_NamedProperty(r, name)) {
            JS_CopyValue(out, named);
        } else if (ScriptValue* slot = SlotOf(r, id - VARIABLE_ID_USER_BASE)) {
            if (slot->kind != ValueKind::Unset) ScriptValue_GetIndexed(out, slot, index);
        }
    }
    if (JS_IsAccessorPair(out)) {
        // The pair is copied out and `out` is cleared first, as the getter writes its answer to
        // the same place. The getter runs on `obj`, where the read began, not on the prototype
        // that held the accessor.
        const ScriptValue pair = *out;
        ScriptValue_InitUndefined(out);
        JS_CallGetter(obj, out, &pair);
    }
    // A name found nowhere reads as undefined. Left Unset, it would make the next operator throw a
    // ReferenceError as if a variable were missing.
    if (out->kind == ValueKind::Unset) ScriptValue_InitUndefined(out);
}

// container[key].
void ReadContainer(VMExec* vm, const ScriptValue* container, const ScriptValue* key, const VMVarAccess& a,
                   ScriptValue* out) {
    if (container->kind == ValueKind::Array) {
        // The shallow copy is there because `container` is const; it owns nothing and is not
        // freed. For an Array value the key is a number cut to int32, not a property name.
        ScriptValue copy = *container;
        ScriptValue_GetIndexed(out, &copy, Real_TruncateInt32(ScriptValue_ToReal(const_cast<ScriptValue*>(key))));
        return;
    }
    if (container->kind == ValueKind::Undefined || container->kind == ValueKind::Unset) {
        char text[256];
        std::snprintf(text, sizeof text, "Variable %s.%s(%d, %d) cannot be resolved.", Object_NameOfTarget(a.selector),
                      NameOf(vm, VM_SCOPE_OBJECT, a.id), a.id, a.index);
        // The same text goes out as two error types: TypeError for a container that is undefined,
        // ReferenceError for a variable that was not found.
        if (container->kind == ValueKind::Undefined) JS_ThrowTypeError(text);
        else JS_ThrowReferenceError(text);
        ScriptValue_SetUndefined(out);
        return;
    }
    if (container->kind == ValueKind::String) {
        ScriptValue name;
        ScriptValue_InitUndefined(&name);
        // "length" and index names are answered without a wrapper. A name such as "charAt" is not
        // answered and goes on to the wrapper below, while a key whose conversion threw stops here
        // through the pending exception.
        const bool answered = JS_ToString(&name, key) == JS_STATUS_OK &&
                              JS_StringPrimitiveProperty(container, ScriptValue_GetText(&name), out);
        ScriptValue_Free(&name);
        if (answered || JS_ExceptionPending()) return;
    }
    ScriptValue holder;
    ScriptValue_InitUndefined(&holder);
    VXObjectBase* obj = ObjectOf(container, &holder);
    if (!obj) {
        JS_ThrowTypeError("unable to convert to object");
        return;
    }
    ScriptValue objectValue;
    JS_InitObject(&objectValue, obj);
    // Array objects take the key as a value, other objects take it as text. For a plain object the
    // keys 1 and "1" are therefore the same property.
    if (obj->class_name && std::strcmp(obj->class_name, "Array") == 0) {
        if (!JS_GetPropertyOfValue(&objectValue, key, out)) ScriptValue_SetUndefined(out);
    } else {
        ScriptValue name;
        ScriptValue_InitUndefined(&name);
        if (JS_ToString(&name, key) == JS_STATUS_OK) JS_GetProperty(obj, out, ScriptValue_GetText(&name));
        ScriptValue_Free(&name);
    }
    if (out->kind == ValueKind::Unset) ScriptValue_InitUndefined(out);
    // Freed last, because `obj` may be the wrapper that the holder keeps.
    ScriptValue_Free(&holder);
}

// The scope of the locals `levels` steps out.
VXObjectBase* ScopeUp(VMExec* vm, int levels) {
    // Zero levels gives the current locals, and a chain shorter than `levels` gives null.
    // CallValue links new locals to the function's "[[Scope]]", so the steps follow the scopes
    // where functions were made, not their callers.
    VXObjectBase* scope = vm->locals;
    for (int i = 0; i < levels && scope; ++i) scope = scope->chain_next;
    return scope;
}

// The argument slot of selector -13: slot 0 of the scope, slot 1 of that,
// then slot id bits 0-7.
ScriptValue* ArgumentSlot(VMExec* vm, int32_t id) {
    // Bits 8-15 of the id count the scopes to step out. The id 0x0102 means argument 2 of the
    // function one scope out. A missing link on the way gives null, as does an index at or past
    // the element count.
    VXObjectBase* scope = ScopeUp(vm, (id >> 8) & 0xFF);
    ScriptValue* arguments = SlotOf(scope, 0);
    if (!arguments || !JS_IsObjectValue(arguments)) return nullptr;
    ScriptValue* store = SlotOf(arguments->obj, 1);
    if (!store || !JS_IsObjectValue(store)) return nullptr;
    VXObjectBase* elements = store->obj;
    const int32_t n = id & 0xFF;
    return n < elements->slot_count ? elements->GetSlot(n) : nullptr;
}

// A variable of the locals and their outer scopes (selector -12).
ScriptValue* LocalChainSlot(VMExec* vm, int32_t id, VXObjectBase** owner, CVariableNode** node) {
    const int32_t slot = id - VARIABLE_ID_USER_BASE;
    *node = nullptr;
    // Scopes are searched from the inside out, each by slot and then by its named list. An Unset
    // slot counts as not found. `node` tells the caller what kind of place it got: null for a
    // slot, else the list node.
    for (VXObjectBase* scope = vm->locals; scope; scope = scope->chain_next) {
        *owner = scope;
        if (scope->slots && slot >= 0 && slot < scope->slot_count && scope->slots[slot].kind != ValueKind::Unset)
            return &scope->slots[slot];
        if (scope->named_variables)
            if (CVariableNode* n = scope->named_variables->FindById(id)) {
                *node = n;
                return &n->value;
            }
    }
    *owner = vm->locals;
    // Nothing was found, and the owner is now the innermost scope, where VM_ObjectPop then makes
    // the variable. It is null when there are no locals.
    return nullptr;
}

// ---- Writes ---------------------------------------------------------------------------------

// The object's "[[Delete]]" of a name into a Bool element.
uint8_t* DeleteMember(uint8_t* sp, VXObjectBase* obj, const char* name, bool strict) {
    ScriptValue result;
    ScriptValue_InitBool(&result, false);
    void* entry = nullptr;
    // The nearest "[[Delete]]" along the prototype chain wins, so a prototype can give its objects
    // their own rule. It is run on `obj` itself. The result starts as false, which is the answer
    // of an entry that writes none.
    for (VXObjectBase* r = obj; r && !entry; r = r->prototype) entry = JS_InternalPointer(r, "[[Delete]]");
    using DeleteEntry = void (*)(VXObjectBase*, ScriptValue*, const char*, bool);
    if (entry) reinterpret_cast<DeleteEntry>(entry)(obj, &result, name, strict);
    else JS_Object_Delete(obj, &result, name, strict);
    return PushBool(sp, result.real != 0);
}

}  // namespace

// ---- Push and pop ----------------------------------------------------------------------------

uint8_t* VM_ObjectPush(uint32_t, uint8_t* sp, VMExec* vm, const VMVarAccess& a) {
    ScriptValue result;
    // A variable that is not found is pushed as Unset and does not throw here. The operator or
    // store that takes the value raises the ReferenceError.
    ScriptValue_InitUnset(&result);
    switch (a.selector) {
    case VM_SCOPE_OBJECT: {
        // When the stack holds too little, nothing has been taken yet and sp goes back as it came.
        if (!VM_Has(sp, vm, 16)) return sp;
        ScriptValue target = VM_LoadValue(sp);
        sp += 16;
        if (target.kind == ValueKind::Undefined || target.kind == ValueKind::Unset) {
            ScriptValue_InitUndefined(&result);
        } else if (a.index == ARRAY_INDEX_NONE &&
                   JS_StringPrimitiveProperty(&target, NameOf(vm, VM_SCOPE_OBJECT, a.id), &result)) {
            // answered without a String wrapper
        } else {
            ScriptValue holder;
            // For a primitive the holder keeps its wrapper alive until ReadMember has filled
            // `result`, hence the free after the read.
            ScriptValue_InitUndefined(&holder);
            if (VXObjectBase* obj = ObjectOf(&target, &holder))
                ReadMember(obj, NameOf(vm, VM_SCOPE_OBJECT, a.id), a.id, a.index, &result);
            else JS_ThrowTypeError("unable to convert to object");
            ScriptValue_Free(&holder);
        }
        ScriptValue_Free(&target);
        break;
    }
    case VM_SCOPE_CONTAINER: {
        if (!VM_Has(sp, vm, 32)) return sp;
        // The container lies on top and the key 16 bytes deeper; VM_ObjectPop expects the same
        // layout.
        ScriptValue container = VM_LoadValue(sp);
        ScriptValue key = VM_LoadValue(sp + 16);
        sp += 32;
        ReadContainer(vm, &container, &key, a, &result);
        ScriptValue_Free(&container);
        ScriptValue_Free(&key);
        break;
    }
    case VM_SCOPE_GLOBAL_CHAIN: Variable_GetInScope(a.id, a.index, &result); break;
    case VM_SCOPE_LOCAL_CHAIN: {
        VXObjectBase* owner;
        CVariableNode* node;
        if (ScriptValue* v = LocalChainSlot(vm, a.id, &owner, &node)) ScriptValue_GetIndexed(&result, v, a.index);
        break;
    }
    case VM_SCOPE_ARGUMENT:
        if (ScriptValue* v = ArgumentSlot(vm, a.id)) JS_CopyValue(&result, v);
        break;
    default: break;  // -14 and the rest stay unset
    }
    // sp already stands past the operands taken, so a handler goes on without them. The result is
    // dropped instead of pushed.
    if (JS_ExceptionPending()) {
        ScriptValue_Free(&result);
        return AfterThrow(sp, vm);
    }
    return VM_PushValue(sp, result);
}

uint8_t* VM_ObjectPop(uint32_t w, uint8_t* sp, VMExec* vm, const VMVarAccess& a, ScriptValue* taken) {
    const uint32_t t2 = VM_T2(w);
    // With `taken` the caller hands in a value it has already popped, and the type bits then
    // select neither delete nor declare. The value belongs to this function from here on and is
    // freed by `done`.
    const bool isDelete = t2 == VM_TYPE_DELETE && !taken;
    ScriptValue target, key;
    ScriptValue_InitUndefined(&target);
    ScriptValue_InitUndefined(&key);
    // The target, and for a container the key beneath it, come off first. The value to store lies
    // deeper and is read after them, so the order of these steps follows the layout of the stack.
    if (a.selector == VM_SCOPE_OBJECT) {
        if (!VM_Has(sp, vm, 16)) return sp;
        target = VM_LoadValue(sp);
        sp += 16;
    } else if (a.selector == VM_SCOPE_CONTAINER) {
        if (!VM_Has(sp, vm, 32)) return sp;
        target = VM_LoadValue(sp);
        key = VM_LoadValue(sp + 16);
        sp += 32;
    }
    if (t2 == VM_TYPE_DECLARE && a.selector == VM_SCOPE_LOCAL_CHAIN && !taken) {
        // A declare sets the variable to undefined in the current scope only. The first slot is
        // passed over, since ArgumentSlot finds the arguments object there.
        if (a.id != VARIABLE_ID_USER_BASE && vm->locals) {
            ScriptValue undefinedValue;
            ScriptValue_InitUndefined(&undefinedValue);
            if (vm->locals->slots && a.id - VARIABLE_ID_USER_BASE < vm->locals->slot_count)
                ScriptValue_SetIndexed(&vm->locals->slots[a.id - VARIABLE_ID_USER_BASE], &undefinedValue,
                                       ARRAY_INDEX_NONE);
            else if (vm->locals->named_variables) vm->locals->named_variables->SetById(a.id, ARRAY_INDEX_NONE, &undefinedValue);
        }
        return sp;
    }
    ScriptValue value;
    ScriptValue_InitUnset(&value);
    if (taken) {
        value = *taken;
    } else if (!isDelete && t2 != VM_TYPE_DECLARE) {
        const uint32_t size = VM_StackElementSize(t2);
        if (!VM_Has(sp, vm, size)) return sp;
        // A long takes 8 bytes and is loaded here; the other types go through VM_ElementToValue,
        // which also returns the moved stack pointer.
        if (t2 == VM_TYPE_LONG) {
            ScriptValue_InitInt64(&value, VM_Load<int64_t>(sp));
            sp += 8;
        } else {
            sp = VM_ElementToValue(sp, t2, &value);
        }
    }
    // The way out for everything below: it frees the three operands, then enters the handler if a
    // conversion, setter or store has thrown. The test comes after the frees so that they happen
    // on both ways.
    const auto done = [&](uint8_t* at) {
        ScriptValue_Free(&value);
        ScriptValue_Free(&target);
        ScriptValue_Free(&key);
        return JS_ExceptionPending() ? AfterThrow(at, vm) : at;
    };
    // An Unset value comes from a read that found no variable, so storing a missing variable ends
    // here. A delete takes no value and is let through.
    if (!isDelete && value.kind == ValueKind::Unset) {
        char text[256];
        std::snprintf(text, sizeof text, "Attempting to set variable %s to an invalid value",
                      NameOf(vm, a.selector, a.id));
        JS_ThrowReferenceError(text);
        return done(sp);
    }
    switch (a.selector) {
    case VM_SCOPE_OBJECT: {
        // A store to a primitive or a null target is dropped without an error. A delete still
        // pushes an answer, as the code after it expects one on the stack.
        if ((target.kind != ValueKind::Object && target.kind != ValueKind::Pointer) || !target.ptr) {
            if (isDelete) sp = VM_PushReal(sp, 0);
            return done(sp);
        }
        auto* obj = static_cast<VXObjectBase*>(target.ptr);
        const char* name = NameOf(vm, VM_SCOPE_OBJECT, a.id);
        if (isDelete) return done(DeleteMember(sp, obj, name, false));
        ScriptValue* slot = SlotOf(obj, a.id - VARIABLE_ID_USER_BASE);
        // The object's own slot comes first, then its own named list. An Unset slot does not count
        // as a property, but `slot` is kept so that the new property can be made in it below.
        ScriptValue* property = slot && slot->kind != ValueKind::Unset ? slot : JS_NamedProperty(obj, name);
        if (property && JS_IsAccessorPair(property)) {
            // The setter works from a copy of the pair, because the script it runs could change or
            // remove the property that held it.
            const ScriptValue pair = *property;
            JS_CallSetter(obj, &value, &pair);
        } else if (property) {
            // A store to a read-only property is ignored without an error. The flags are put back
            // after the store, so that a new value does not change the property's attributes.
            if (property->flags & VALUE_FLAG_WRITABLE) {
                const uint32_t flags = property->flags;
                ScriptValue_SetIndexed(property, &value, a.index);
                property->flags = flags;
            }
        } else if (obj->IsExtensible()) {
            // Reached only for an extensible object; on any other a store under a new name is
            // dropped. The new property starts with the flags of an ordinary variable.
            ScriptValue* made = slot ? slot : obj->FindOrAddVariable(name);
            ScriptValue_SetIndexed(made, &value, a.index);
            made->flags = VALUE_FLAGS_NEW_VARIABLE;
        }
        return done(sp);
    }
    case VM_SCOPE_CONTAINER: {
        if (target.kind == ValueKind::Array) {
            if (!isDelete) {
                ScriptValue_SetIndexed(&target, &value, Real_TruncateInt32(ScriptValue_ToReal(&key)));
            } else {
                // Elements of an Array value are not deleted, so the answer is false.
                sp = PushBool(sp, false);
            }
            return done(sp);
        }
        if (target.kind != ValueKind::Object || !target.obj) {
            if (isDelete) sp = PushBool(sp, false);
            return done(sp);
        }
        ScriptValue name;
        ScriptValue_InitUndefined(&name);
        if (JS_ToString(&name, &key) != JS_STATUS_OK) {
            ScriptValue_Free(&name);
            // Only a failure that threw nothing gets this TypeError; an exception already pending
            // stays as it is.
            if (!JS_ExceptionPending()) JS_ThrowTypeError("could not convert array-style access key to a string");
            return done(sp);
        }
        const char* text = ScriptValue_GetText(&name);
        if (isDelete) sp = DeleteMember(sp, target.obj, text ? text : "", false);
        else JS_PutProperty(target.obj, &value, text ? text : "", false);
        ScriptValue_Free(&name);
        return done(sp);
    }
    case VM_SCOPE_GLOBAL_CHAIN:
        if (isDelete) return done(PushBool(sp, Variable_DeleteInScope(a.id, a.index)));
        Variable_SetInScope(a.id, a.index, &value);
        return done(sp);
    case VM_SCOPE_LOCAL_CHAIN: {
        VXObjectBase* owner;
        CVariableNode* node;
        ScriptValue* v = LocalChainSlot(vm, a.id, &owner, &node);
        if (isDelete) {
            bool deleted = false;
            // A configurable slot is set to Undefined and not removed, because slots are numbered
            // by variable id and cannot move. Without the flag nothing changes and the answer is
            // false.
            if (v && !node && (v->flags & VALUE_FLAG_CONFIGURABLE)) {
                ScriptValue_SetUndefined(v);
                deleted = true;
            } else if (v && node) {
                deleted = v->kind == ValueKind::Undefined;
            }
            return done(PushBool(sp, deleted));
        }
        // No scope has the variable, so it is made in the current locals: in its own slot if the
        // id has one, else in the named list, which is created on first use.
        if (!v && owner) {
            const int32_t slot = a.id - VARIABLE_ID_USER_BASE;
            if (owner->slots && slot >= 0 && slot < owner->slot_count) v = &owner->slots[slot];
            else {
                if (!owner->named_variables) owner->named_variables = new CVariableList();
                owner->named_variables->SetById(a.id, a.index, &value);
                return done(sp);
            }
        }
        if (v) {
            // The first store to an Unset slot gives it the flags of a new variable. Later stores
            // keep the flags it has, whatever the store itself does to them.
            const bool wasUnset = v->kind == ValueKind::Unset;
            const uint32_t flags = v->flags;
            ScriptValue_SetIndexed(v, &value, a.index);
            v->flags = wasUnset ? VALUE_FLAGS_NEW_VARIABLE : flags;
        }
        return done(sp);
    }
    case VM_SCOPE_ARGUMENT: {
        if (isDelete) return done(PushBool(sp, false));
        // Too few scopes is reported as an error. An argument index past the end is not:
        // ArgumentSlot gives null and the store is dropped.
        if (!ScopeUp(vm, (a.id >> 8) & 0xFF)) {
            Error_RuntimeVM(vm, "Unable to find any instance for argument scope '%d / %d'", a.id & 0xFF,
                            (a.id >> 8) & 0xFF);
            return done(sp);
        }
        if (ScriptValue* slot = ArgumentSlot(vm, a.id)) JS_CopyValue(slot, &value);
        return done(sp);
    }
    case VM_SCOPE_LOCAL:
        if (isDelete) {
            // Nothing is removed here. The answer is true only when the slot exists and already
            // holds Undefined.
            const int32_t slot = a.id - VARIABLE_ID_USER_BASE;
            const bool undefinedSlot = vm->locals && vm->locals->slots && slot >= 0 &&
                                       slot < vm->locals->slot_count &&
                                       vm->locals->slots[slot].kind == ValueKind::Undefined;
            return done(PushBool(sp, undefinedSlot));
        }
        // A store with this selector is not served here and joins the error below.
        [[fallthrough]];
    default:
        if (isDelete) return done(PushBool(sp, false));
        Error_RuntimeVM(vm, "Pop :: Execution Error - Variable references invalid object (%d).%s", a.selector,
                        NameOf(vm, a.selector, a.id));
        return done(sp);
    }
}

// ---- Operators ----------------------------------------------------------------------------------

namespace {

struct OperatorTexts {
    // The messages of one operator. The first two go out as ReferenceErrors for an Unset operand,
    // the last two as TypeErrors for one that cannot be converted.
    const char* unsetLeft;
    const char* unsetRight;
    const char* convertLeft;
    const char* convertRight;
};

// Takes the right (top) and the left operand as whole values.
uint8_t* TakeOperands(uint32_t w, uint8_t* sp, ScriptValue* r, ScriptValue* l) {
    // The right operand was pushed last and lies on top with the type T1; the left one beneath it
    // has T2. Elements differ in size, so taking them in the other order would misread the stack.
    ScriptValue_InitUndefined(r);
    ScriptValue_InitUndefined(l);
    sp = VM_ElementToValue(sp, VM_T1(w), r);
    return VM_ElementToValue(sp, VM_T2(w), l);
}

// Converts both operands to numbers (ToNumber, or ToInt32 / ToUint32);
// false after a throw.
template <class Convert>
bool Numbers(const ScriptValue* l, const ScriptValue* r, const OperatorTexts& t, Convert convert, double* a,
             double* b) {
    // Both operands are checked for Unset before either is converted. With a missing right
    // operand, the left one's conversion, which can run script, therefore does not happen.
    if (l->kind == ValueKind::Unset) {
        JS_ThrowReferenceError(t.unsetLeft);
        return false;
    }
    if (r->kind == ValueKind::Unset) {
        JS_ThrowReferenceError(t.unsetRight);
        return false;
    }
    ScriptValue n;
    // Preset to 0 because JS_ToNumber returns OK without writing for kinds it has no rule for, so
    // an Array operand counts as 0. The reset before the second conversion keeps the left number
    // from standing in for the right one.
    ScriptValue_InitReal(&n, 0);
    int status = convert(&n, l, true);
    if (status != JS_STATUS_OK) {
        if (status == JS_STATUS_FAILED) JS_ThrowTypeError(t.convertLeft);
        return false;
    }
    *a = n.kind == ValueKind::Real ? n.real : NAN;
    ScriptValue_SetReal(&n, 0);
    status = convert(&n, r, false);
    if (status != JS_STATUS_OK) {
        if (status == JS_STATUS_FAILED) JS_ThrowTypeError(t.convertRight);
        return false;
    }
    *b = n.kind == ValueKind::Real ? n.real : NAN;
    return true;
}

// These two fit the signature that Numbers calls. The flag for the left operand matters only to
// the right shift in Arithmetic.
int ToNumberEither(ScriptValue* out, const ScriptValue* v, bool) { return JS_ToNumber(out, v); }
int ToInt32Either(ScriptValue* out, const ScriptValue* v, bool) { return JS_ToInt32(out, v); }

double Remainder(double a, double b) {
    // The result has the sign of the left operand: -5 and 3 give -2. An infinite right operand
    // returns the left one unchanged, and a zero one gives NaN.
    if (std::isnan(a) || std::isnan(b) || std::isinf(a) || b == 0) return NAN;
    if (std::isinf(b) || a == 0) return a;
    return std::fmod(a, b);
}

uint8_t* Finish(uint8_t* above, VMExec* vm, ScriptValue* r, ScriptValue* l, const ScriptValue* result) {
    // The last step of Add and Arithmetic. The operands are freed on either way out, and the
    // result is pushed only when nothing is pending. `above` is the stack with both operands gone.
    ScriptValue_Free(r);
    ScriptValue_Free(l);
    if (JS_ExceptionPending()) return AfterThrow(above, vm);
    return VM_PushValue(above, *result);
}

// The object-mode addition (mode 1) and numeric addition (mode 2).
uint8_t* Add(uint32_t w, uint8_t* sp, VMExec* vm) {
    ScriptValue r, l, result;
    ScriptValue_InitUndefined(&result);
    uint8_t* above = TakeOperands(w, sp, &r, &l);
    // Mode 2 turns both sides into numbers, so "1" and 2 give 3. In the other mode below the same
    // operands are joined to "12".
    if (VM_Mode(w) == 2) {
        static const OperatorTexts t{"could not find variable before '+'", "could not find variable after '+'",
                                     "Could not convert left-hand-side of add operator to a number # 2",
                                     "Could not convert right-hand-side of add operator to a number # 2"};
        double a, b;
        if (Numbers(&l, &r, t, ToNumberEither, &a, &b)) ScriptValue_InitReal(&result, a + b);
        return Finish(above, vm, &r, &l, &result);
    }
    if (l.kind == ValueKind::Unset) JS_ThrowReferenceError("could not find variable before '+' operator");
    else if (r.kind == ValueKind::Unset) JS_ThrowReferenceError("could not find variable after '+' operator");
    if (JS_ExceptionPending()) return Finish(above, vm, &r, &l, &result);
    ScriptValue pl, pr;
    ScriptValue_InitUndefined(&pl);
    ScriptValue_InitUndefined(&pr);
    // Both sides become primitives before the choice between joining and adding, because an object
    // may turn into a string or a number. The left goes first, and the right is not touched if the
    // left fails, since its conversion can run script.
    int status = F_JS_ToPrimitive(&pl, &l, JS_HINT_NONE);
    if (status == JS_STATUS_FAILED) JS_ThrowTypeError("Could not convert left-hand-side of add operator to a primitive");
    if (status == JS_STATUS_OK) {
        status = F_JS_ToPrimitive(&pr, &r, JS_HINT_NONE);
        if (status == JS_STATUS_FAILED)
            JS_ThrowTypeError("Could not convert right-hand-side of add operator to a primitive");
    }
    if (status == JS_STATUS_OK) {
        // One string is enough for a join: 1 and "2" give "12", while 1 and true are added and
        // give 2.
        if (pl.kind == ValueKind::String || pr.kind == ValueKind::String) {
            ScriptValue sl, sr;
            ScriptValue_InitUndefined(&sl);
            ScriptValue_InitUndefined(&sr);
            if (JS_ToString(&sl, &pl) == JS_STATUS_OK && JS_ToString(&sr, &pr) == JS_STATUS_OK) {
                ScriptValue_InitUndefined(&result);
                result.kind = ValueKind::String;
                result.str = SharedString_Join(sl.str, sr.str);
            }
            ScriptValue_Free(&sl);
            ScriptValue_Free(&sr);
        } else {
            // The first two texts are empty because `l` and `r` have already been checked for
            // Unset.
            static const OperatorTexts t{"", "", "Could not convert left-hand-side of add operator to a number",
                                         "Could not convert right-hand-side of add operator to a number"};
            double a, b;
            if (Numbers(&pl, &pr, t, ToNumberEither, &a, &b)) ScriptValue_InitReal(&result, a + b);
        }
    }
    ScriptValue_Free(&pl);
    ScriptValue_Free(&pr);
    return Finish(above, vm, &r, &l, &result);
}

// The numeric binary operators on ToNumber or ToInt32 / ToUint32 operands.
uint8_t* Arithmetic(uint32_t w, uint8_t* sp, VMExec* vm) {
    const uint32_t op = VM_HandlerIndex(w);
    ScriptValue r, l, result;
    ScriptValue_InitUndefined(&result);
    uint8_t* above = TakeOperands(w, sp, &r, &l);
    double a = 0, b = 0;
// For *, / and % one unset text serves both sides. The bitwise macro below builds a separate text
// for each side from the operator's sign.
#define JS_ARITHMETIC_TEXTS(sym, what, unsetText)                                                          \
    OperatorTexts { unsetText, unsetText, "Could not convert left-hand-side of " what " to a number",       \
                    "Could not convert right-hand-side of " what " to a number" }
#define JS_BITWISE_TEXTS(sym, Do)                                                                          \
    OperatorTexts {                                                                                         \
        "could not find variable before '" sym "'", "could not find variable after '" sym "'",               \
            Do " - could not convert lhs expr to a number", Do " - could not convert rhs expr to a number"   \
    }
    static const OperatorTexts kSub{"could not find variable before '-'", "could not find variable after '-'",
                                    "Could not convert left-hand-side of subtraction operator to a number",
                                    "Could not convert right-hand-side of subtraction operator to a number"};
    static const OperatorTexts kMul = JS_ARITHMETIC_TEXTS("*", "'*' operator", "could not find lhs variable on multiply");
    static const OperatorTexts kDiv = JS_ARITHMETIC_TEXTS("/", "'/' operator", "could not find lhs variable on div");
    static const OperatorTexts kMod = JS_ARITHMETIC_TEXTS("%", "'%' operator", "could not find lhs variable on mod");
    static const OperatorTexts kAnd = JS_BITWISE_TEXTS("&", "DoAnd");
    static const OperatorTexts kOr = JS_BITWISE_TEXTS("|", "DoOr");
    static const OperatorTexts kXor = JS_BITWISE_TEXTS("^", "DoXor");
    static const OperatorTexts kShl = JS_BITWISE_TEXTS("<<", "DoShl");
    static const OperatorTexts kShr = JS_BITWISE_TEXTS(">>", "DoShr");
#undef JS_ARITHMETIC_TEXTS
#undef JS_BITWISE_TEXTS
    // Brings a converted number back to 32 bits. It goes through int64_t because 4294967295.0 does
    // not fit an int32_t and casting an out-of-range double directly is undefined; by this way it
    // becomes -1.
    const auto integer = [](double d) { return int32_t(uint32_t(int64_t(d))); };
    // When Numbers returns false an exception is pending, so Finish does not push the result,
    // which is still Undefined.
    switch (op) {
    case VM_H_SUB:
        if (Numbers(&l, &r, kSub, ToNumberEither, &a, &b)) ScriptValue_InitReal(&result, a - b);
        break;
    case VM_H_MUL:
        if (Numbers(&l, &r, kMul, ToNumberEither, &a, &b)) ScriptValue_InitReal(&result, a * b);
        break;
    case VM_H_DIV:
        if (Numbers(&l, &r, kDiv, ToNumberEither, &a, &b)) ScriptValue_InitReal(&result, a / b);
        break;
    case VM_H_MOD:
        if (Numbers(&l, &r, kMod, ToNumberEither, &a, &b)) ScriptValue_InitReal(&result, Remainder(a, b));
        break;
    case VM_H_AND:
        if (Numbers(&l, &r, kAnd, ToInt32Either, &a, &b)) ScriptValue_InitReal(&result, integer(a) & integer(b));
        break;
    case VM_H_OR:
        if (Numbers(&l, &r, kOr, ToInt32Either, &a, &b)) ScriptValue_InitReal(&result, integer(a) | integer(b));
        break;
    case VM_H_XOR:
        if (Numbers(&l, &r, kXor, ToInt32Either, &a, &b)) ScriptValue_InitReal(&result, integer(a) ^ integer(b));
        break;
    case VM_H_SHL:
        // The shift is made on an unsigned value, since shifting a negative signed one was
        // undefined before C++20. The count is cut to five bits: shifting 1 by 33 shifts it by 1
        // and gives 2.
        if (Numbers(&l, &r, kShl, ToInt32Either, &a, &b))
            ScriptValue_InitReal(&result, int32_t(uint32_t(integer(a)) << (uint32_t(integer(b)) & 31)));
        break;
    case VM_H_SHR: {
        const bool logical = (w & VM_BIT_SHR_UNSIGNED) != 0;
        // A logical shift reads both sides as unsigned, an arithmetic one only the count. For -8
        // and 1 the logical shift works on 4294967288 and gives 2147483644, while the arithmetic
        // one gives -4.
        const auto convert = [logical](ScriptValue* out, const ScriptValue* v, bool left) {
            return logical || !left ? JS_ToUint32(out, v) : JS_ToInt32(out, v);
        };
        if (Numbers(&l, &r, kShr, convert, &a, &b)) {
            const uint32_t count = uint32_t(b) & 31;
            // Each branch is made a double before the two meet. With bare integers the conditional
            // would turn the signed result into an unsigned one, and -4 would come out as
            // 4294967292.
            ScriptValue_InitReal(&result, logical ? double(uint32_t(a) >> count) : double(integer(a) >> count));
        }
        break;
    }
    default: break;
    }
    return Finish(above, vm, &r, &l, &result);
}

uint8_t* Unary(uint32_t w, uint8_t* sp, VMExec* vm) {
    // The handler index picks the operator, and the mode or an instruction bit picks its variant.
    // Each variant tests for Unset before it converts, so that a missing variable is reported and
    // not turned into a value.
    const uint32_t op = VM_HandlerIndex(w);
    const uint32_t mode = VM_Mode(w);
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    uint8_t* above = VM_ElementToValue(sp, VM_T1(w), &v);
    const auto release = [&](uint8_t* at) {
        ScriptValue_Free(&v);
        return JS_ExceptionPending() ? AfterThrow(at, vm) : at;
    };
    // In mode 1 this is the logical not with a Bool answer. In other modes it goes on to the
    // bitwise ~ at the end.
    if (op == VM_H_NOT && mode == 1) {
        if (v.kind == ValueKind::Unset) {
            JS_ThrowReferenceError("could not find lhs variable in logical not");
            return release(above);
        }
        const bool b = JS_ToBoolean(&v);
        ScriptValue_Free(&v);
        return PushBool(above, !b);
    }
    // With this bit set the conversion is to a Bool. Without it the value goes through JS_ToNumber
    // below and is pushed unchanged, like a unary plus.
    if (op == VM_H_CONV && (w & 0x100)) {
        if (v.kind == ValueKind::Unset) {
            JS_ThrowReferenceError("could not find lhs variable on conv");
            return release(above);
        }
        const bool b = JS_ToBoolean(&v);
        ScriptValue_Free(&v);
        return PushBool(above, b);
    }
    const char* unset = op == VM_H_CONV   ? "could not find lhs variable on conv"
                        : op == VM_H_NOT  ? "could not find lhs variable in binary not"
                        : mode == 2       ? "could not find lhs variable in unary - #2"
                                          : "could not find lhs variable in unary-";
    const char* failed = op == VM_H_CONV  ? "DoConv - could not convert expr to a number"
                         : op == VM_H_NOT ? "Unary ~ could not convert expr to a number"
                                          : "Unary - could not convert expr to a number";
    if (v.kind == ValueKind::Unset) {
        JS_ThrowReferenceError(unset);
        return release(above);
    }
    ScriptValue n;
    // Preset to 0 for the kinds that JS_ToNumber leaves unwritten, as in Numbers.
    ScriptValue_InitReal(&n, 0);
    const int status = op == VM_H_NOT ? JS_ToInt32(&n, &v) : JS_ToNumber(&n, &v);
    if (status != JS_STATUS_OK) {
        if (status == JS_STATUS_FAILED) JS_ThrowTypeError(failed);
        return release(above);
    }
    double d = n.kind == ValueKind::Real ? n.real : NAN;
    // For 5 the bitwise not gives -6. Negation changes the sign only in mode 1; in other modes the
    // number stays as converted. As `d` is a double, 0 negates to -0.
    if (op == VM_H_NOT) d = ~int32_t(uint32_t(int64_t(d)));
    else if (op == VM_H_NEG && mode == 1) d = -d;
    ScriptValue_Free(&v);
    ScriptValue_InitReal(&n, d);
    return VM_PushValue(above, n);
}

uint8_t* Compare(uint32_t w, uint8_t* sp, VMExec* vm) {
    // The mode selects the comparison: 7 to 10 are relational, 11 is `in`, 12 and 13 are loose
    // equality, 14 and 15 strict equality. `answer` stays false unless one of the branches sets
    // it.
    const uint32_t kind = VM_Mode(w);
    ScriptValue r, l, scratch;
    ScriptValue_InitUndefined(&scratch);
    uint8_t* above = TakeOperands(w, sp, &r, &l);
    bool answer = false;
    // `scratch` is freed with the operands because the `in` branch leaves the name's string in it.
    // The answer is pushed only when nothing threw.
    const auto finish = [&](uint8_t* at) {
        ScriptValue_Free(&r);
        ScriptValue_Free(&l);
        ScriptValue_Free(&scratch);
        if (JS_ExceptionPending()) return AfterThrow(at, vm);
        return PushBool(at, answer);
    };
    if (kind >= 7 && kind <= 10) {
        if (l.kind == ValueKind::Unset || r.kind == ValueKind::Unset) {
            JS_ThrowReferenceError("could not find lhs variable on assignment");
            return finish(above);
        }
        // x < y and x > y (y < x); <= and >= are the negated swaps.
        const bool swap = kind == 8 || kind == 9;
        // For 3 <= 3 (kind 9) the swapped test is 3 < 3, which is false, and the negation makes it
        // true. For 4 >= 5 (kind 10) the test 4 < 5 is true and is negated to false.
        const bool negate = kind == 9 || kind == 10;
        // The last argument is true when the operands stand in source order, like the LeftFirst
        // flag of the language standard, which keeps the source's left operand first in conversion
        // even when the two are swapped.
        if (JS_CompareRelational(&scratch, swap ? &r : &l, swap ? &l : &r, !swap) == JS_STATUS_OK) {
            // Undefined means that a NaN took part. It has to be sorted out before the negation,
            // or NaN <= 1 would come out true.
            if (scratch.kind == ValueKind::Undefined) answer = false;
            else answer = negate ? scratch.real == 0 : scratch.real != 0;
        }
        return finish(above);
    }
    if (kind == 12 || kind == 13) {
        // Comparing the outcome with `kind == 12` keeps it for == and flips it for !=. Equal
        // operands give true == true for 12, and true == false for 13.
        if (l.kind == ValueKind::Unset) JS_ThrowReferenceError("could not find variable before comparison");
        else if (r.kind == ValueKind::Unset) JS_ThrowReferenceError("could not find variable after comparison");
        else if (JS_AbstractEquals(&scratch, &l, &r) == JS_STATUS_OK) answer = (scratch.real != 0) == (kind == 12);
        return finish(above);
    }
    if (kind == 14 || kind == 15) {
        const char* op = kind == 14 ? "'==='" : "'!=='";
        char text[64];
        if (l.kind == ValueKind::Unset || r.kind == ValueKind::Unset) {
            // When both sides are missing, the message names the left one.
            std::snprintf(text, sizeof text, "could not find variable %s %s",
                          l.kind == ValueKind::Unset ? "before" : "after", op);
            JS_ThrowReferenceError(text);
        } else {
            answer = JS_StrictEquals(&l, &r) == (kind == 14);
        }
        return finish(above);
    }
    if (kind == 11) {
        if (l.kind == ValueKind::Unset) JS_ThrowReferenceError("could not find variable before 'in'");
        else if (r.kind == ValueKind::Unset) JS_ThrowReferenceError("could not find variable after 'in'");
        else if (!JS_IsObjectValue(&r)) JS_ThrowTypeError("right-hand side of in operator must be an object");
        else if (JS_ToString(&scratch, &l) != JS_STATUS_OK) {
            if (!JS_ExceptionPending()) JS_ThrowTypeError("could not convert left-hand side of in operator to a string");
        } else {
            ScriptValue found;
            // A lookup that finds nothing leaves this Unset. A property that exists with the value
            // undefined therefore still counts as present.
            ScriptValue_InitUnset(&found);
            JS_LookupProperty(r.obj, &found, ScriptValue_GetText(&scratch));
            answer = found.kind != ValueKind::Unset;
            ScriptValue_Free(&found);
        }
        return finish(above);
    }
    // No comparison has this mode. False is still pushed after the error, so the stack keeps its
    // usual shape.
    Error_RuntimeVM(vm, "DoSet :: Execution Error");
    return finish(above);
}

// callv: from the top, the function value, the "this" value, then the
// arguments.
uint8_t* CallValue(uint32_t w, uint8_t* sp, VMExec* vm) {
    const int argc = VM_Immediate(w);
    // The function, the `this` value and each argument take 16 bytes, so a call with 2 arguments
    // needs 64. The sum is made in 64 bits, so that a large count cannot overflow it. The loads
    // below rely on this one check.
    if (argc < 0 || !VM_Has(sp, vm, 32 + int64_t(argc) * 16)) return sp;
    ScriptValue function = VM_LoadValue(sp);
    if (function.kind == ValueKind::Unset || !JS_IsObjectValue(&function)) {
        if (function.kind == ValueKind::Unset) JS_ThrowReferenceError("Invalid callv target");
        else JS_ThrowTypeError("Invalid callv target #1");
        ScriptValue_Free(&function);
        return AfterThrow(sp + 16, vm);
    }
    VXObjectBase* f = function.obj;
    // A function object holds a script or a native entry. The script wins when there are both, and
    // an object with neither cannot be called.
    auto* script = static_cast<CScript*>(JS_InternalPointer(f, "[[Call_Script]]"));
    void* native = script ? nullptr : JS_InternalPointer(f, "[[Call_Cpp]]");
    if (!script && !native) {
        JS_ThrowTypeError("Invalid callv target #1");
        return AfterThrow(sp + 16, vm);
    }
    ScriptValue thisValue = VM_LoadValue(sp + 16);
    ScriptValue holder;
    ScriptValue_InitUndefined(&holder);
    VXObjectBase* self;
    // An object serves as `this` directly. A primitive is wrapped, and the wrapper stays in
    // `holder`.
    if (thisValue.kind == ValueKind::Object || thisValue.kind == ValueKind::Pointer) {
        self = static_cast<VXObjectBase*>(thisValue.ptr);
    } else if (F_JS_ToObject(&holder, &thisValue) == JS_STATUS_OK && JS_IsObjectValue(&holder)) {
        self = holder.obj;
    } else {
        Error_RuntimeVM(vm, "could not convert rvalue of kind=%d to object", int(thisValue.kind));
        self = nullptr;
    }
    ScriptValue_Free(&thisValue);
    uint8_t* args = sp + 32;
    // A bound function ignores the `this` from the stack. The replacement comes before the husk
    // test, so that the test looks at the object the call will really use.
    if (ScriptValue* bound = JS_NamedProperty(f, "[[BoundThis]]"))
        if (JS_IsObjectValue(bound)) self = bound->obj;
    if (Instance_IsHusk(self)) {
        ScriptValue_Free(&holder);
        JS_ThrowTypeError(JS_DESTROYED_SELF_MESSAGE);
        return AfterThrow(sp + 16, vm);
    }
    if (script) {
        // Each call gets fresh locals, linked to the scope in which the function was made.
        // LocalChainSlot and ScopeUp follow this link, and that is how a closure reaches its outer
        // variables.
        VXObjectBase* locals = Object_CreateDetached(g_VMLocalCount);
        if (ScriptValue* scope = JS_NamedProperty(f, "[[Scope]]"))
            if (JS_IsObjectValue(scope)) locals->chain_next = scope->obj;
        ScriptValue arguments;
        ScriptValue_InitUndefined(&arguments);
        // The stack elements are read in place as an array of ScriptValue, which relies on that
        // type taking exactly 16 bytes.
        JS_CreateArgumentsObject(&arguments, f, argc, reinterpret_cast<ScriptValue*>(args), false);
        uint8_t* at = VM_CallScript(script, argc, args, vm, locals, arguments.obj);
        // The called function sees its `this` as both self and other. They are set only once
        // VM_CallScript has returned with a call depth above 0.
        if (vm->callDepth > 0) {
            vm->self = JS_AsInstance(self);
            vm->other = JS_AsInstance(self);
        }
        return at;
    }
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    // The native gets its own copy of the argument array, so writes to that array leave the stack
    // elements as they were for the frees below.
    std::vector<ScriptValue> copies(reinterpret_cast<ScriptValue*>(args), reinterpret_cast<ScriptValue*>(args) + argc);
    reinterpret_cast<BuiltinFunction>(native)(&result, JS_AsInstance(self), vm->other, argc, copies.data());
    // A native may call back into script, as String's replace does with a function argument, so
    // this activation is made the current one again.
    g_VMCurrent = vm;
    ScriptValue_Free(&holder);
    if (JS_ExceptionPending()) {
        ScriptValue_Free(&result);
        return AfterThrow(sp, vm);
    }
    for (int i = 0; i < argc; ++i) {
        ScriptValue v = VM_LoadValue(args + 16 * i);
        ScriptValue_Free(&v);
    }
    // The function, `this` and the arguments all come off before the push: with 2 arguments sp
    // rises by 64 bytes first.
    return VM_PushValue(args + int64_t(argc) * 16, result);
}

// pushenv of an object value: a with over one object.
uint8_t* PushObjectEnv(uint32_t w, uint8_t* sp, VMExec* vm) {
    if (!VM_Has(sp, vm, 16)) return sp;
    // The target is loaded first because the record overwrites its place. The 16 bytes of the
    // target give way to 24: self deepest, then other, then a zero on top, which leaves sp 8 bytes
    // lower than before. The record is written on both ways out, since popenv needs it either way.
    ScriptValue target = VM_LoadValue(sp);
    uint8_t* record = sp + 16;
    record -= 8;
    VM_Store(record, vm->self);
    record -= 8;
    VM_Store(record, vm->other);
    record -= 8;
    VM_Store<int64_t>(record, 0);
    // A freed instance, like a destroyed one's id, gives no pass.
    const bool husk = target.kind == ValueKind::Object && Instance_IsHusk(target.obj);
    if (target.kind != ValueKind::Object || !target.obj || husk) {
        if (!husk) Error_RuntimeVM(vm, "FOo");
        ScriptValue_Free(&target);
        // No iteration: the matching popenv restores self and other.
        const int32_t at = int32_t(VM_BranchTarget(w, vm->current));
        vm->pc = at;
        // `pc` counts bytes, while `indices` has one entry for each 4-byte word: a branch target
        // of 64 picks entry 16. Both have to move together, or the next instruction would not
        // match `pc`.
        vm->next = vm->indices[at / 4];
        return record;
    }
    // `other` takes the old self, so this line has to come before self is replaced.
    vm->other = vm->self;
    vm->self = JS_AsInstance(target.obj);
    return record;
}

}  // namespace

uint8_t* VM_ObjectMode(uint32_t w, uint8_t* sp, VMExec* vm) {
    const uint32_t handler = VM_HandlerIndex(w);
    // Sends the instruction to its family by handler index. Each of them takes its operands off
    // the stack itself and returns the new stack pointer, which may already be that of an
    // exception handler.
    switch (handler) {
    case VM_H_ADD: return Add(w, sp, vm);
    case VM_H_SUB: case VM_H_MUL: case VM_H_DIV: case VM_H_MOD: case VM_H_AND: case VM_H_OR: case VM_H_XOR:
    case VM_H_SHL: case VM_H_SHR:
        return Arithmetic(w, sp, vm);
    case VM_H_NEG: case VM_H_NOT: case VM_H_CONV: return Unary(w, sp, vm);
    case VM_H_SET: return Compare(w, sp, vm);
    case VM_H_CALL: return CallValue(w, sp, vm);
    case VM_H_PUSHENV: return PushObjectEnv(w, sp, vm);
    default:
        // An instruction outside these families is reported with its opcode name and position, and
        // its operands stay on the stack.
        Error_RuntimeVM(vm, "%s: not an object-mode instruction (0x%08x at %d)", VM_OpcodeName(VM_TopByte(w)), w,
                        vm->current);
        return sp;
    }
}
