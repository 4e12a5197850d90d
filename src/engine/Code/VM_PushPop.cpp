// The interpreter's data movers: pushes of constants and variables in
// every scope, pops into variables, duplicate and discard.
#include <cstdio>
#include <vector>

#include "Code/Error.h"
#include "Code/VM_Debugger.h"
#include "Code/VM_Internal.h"
#include "Core/GameData.h"
#include "Javascript/JS_Exception.h"
#include "Object/Instance_Class.h"
#include "Object/Object_Main.h"
#include "Object/VXObjectBase.h"
#include "Variable/BuiltinVar.h"
#include "Variable/VariableNames.h"
#include "Variable/Variable_Access.h"

// ---- String slots -----------------------------------------------------------------

namespace {
// Entry 0 is a permanent null, so slot number 0 stands for "no string" and a real string gets 1 or
// higher.
std::vector<SharedString*> s_StringSlots{nullptr};
// Emptied slots, reused last in, first out. A number may be in here only once, or two strings
// would be given the same slot.
std::vector<uint32_t> s_FreeSlots;
}  // namespace

// Hands the pointer over to the table without touching a reference count. With the table at its
// initial size the first string gets slot 1; if slot 1 is taken and another string is put, that
// one gets 1 again.
uint32_t VM_StringSlotPut(SharedString* s) {
    if (!s) return 0;
    if (!s_FreeSlots.empty()) {
        const uint32_t slot = s_FreeSlots.back();
        s_FreeSlots.pop_back();
        s_StringSlots[slot] = s;
        return slot;
    }
    s_StringSlots.push_back(s);
    return uint32_t(s_StringSlots.size() - 1);
}

// Leaves the slot occupied, so the stack element that holds the number stays valid. Slot 0 and
// numbers past the end give nullptr.
SharedString* VM_StringSlotPeek(uint32_t slot) { return slot < s_StringSlots.size() ? s_StringSlots[slot] : nullptr; }

// Empties the slot and passes its pointer to the caller. Taking the same slot twice gives nullptr
// the second time.
SharedString* VM_StringSlotTake(uint32_t slot) {
    if (slot == 0 || slot >= s_StringSlots.size()) return nullptr;
    SharedString* s = s_StringSlots[slot];
    // An already empty slot must not be queued again; this test keeps duplicates out of
    // s_FreeSlots.
    if (s) {
        s_StringSlots[slot] = nullptr;
        s_FreeSlots.push_back(slot);
    }
    return s;
}

// ---- Variable references --------------------------------------------------------------

namespace {

using Access = VMVarAccess;

// Decodes the reference of a push or pop: pops the index and the selector
// that the reference leaves to the stack.
uint8_t* Decode(uint32_t w, const uint8_t* op, bool hasOperand, uint8_t* sp, VMExec* vm, Access* a, bool* ok) {
    // Stays the selector unless the reference says that the scope lies on the stack.
    a->selector = VM_Immediate(w);
    a->index = ARRAY_INDEX_NONE;
    a->id = -1;
    a->ref = VM_REF_WHOLE | VM_REF_SCOPE_IMMEDIATE;
    *ok = true;
    // Without an operand nothing is popped and id stays -1; the callers pass such an access to
    // VM_ObjectPush or VM_ObjectPop.
    if (!hasOperand) return sp;
    a->ref = VM_Load<uint32_t>(op);
    // The index lies above the selector, so it has to come off first. If the stack is too short,
    // ok turns false and the returned sp may already be past the index.
    if (!(a->ref & VM_REF_WHOLE)) {
        if (!(*ok = VM_Has(sp, vm, 4))) return sp;
        a->index = VM_Load<int32_t>(sp);
        sp += 4;
    }
    if (!(a->ref & VM_REF_SCOPE_IMMEDIATE)) {
        if (!(*ok = VM_Has(sp, vm, 4))) return sp;
        a->selector = VM_Load<int32_t>(sp);
        sp += 4;
    }
    // Applies to a selector from either source, the instruction word or the stack.
    if (a->ref & VM_REF_INSTANCE_OFFSET) a->selector += VM_SCOPE_INSTANCE_BASE;
    a->id = int32_t(a->ref & VM_REF_ID_MASK);
    return sp;
}

// The scopes of the script-object runtime. A game without it gets one
// only from the stack (a selector its code popped), and the access then
// fails as one of an invalid scope: those scopes take their objects from
// the stack, which typed code never put there.
bool IsObjectModeScope(int32_t selector) {
    return selector <= VM_SCOPE_OBJECT && selector >= VM_SCOPE_ARGUMENT && GameData_State().scriptObjectMode;
}

// Local ids count from VM_SCOPE_INSTANCE_BASE: base + 2 is slot 2, which exists only if slot_count
// is at least 3. The slots are never grown here; an id outside them gives nullptr.
ScriptValue* LocalSlot(VMExec* vm, int32_t id) {
    VXObjectBase* locals = vm->locals;
    const int32_t slot = id - VM_SCOPE_INSTANCE_BASE;
    if (!locals || slot < 0 || slot >= locals->slot_count || !locals->slots) return nullptr;
    return &locals->slots[slot];
}

// Without a slot, out is left untouched, so callers set it to Unset beforehand and test its kind.
bool ReadLocal(VMExec* vm, int32_t id, int32_t index, ScriptValue* out) {
    ScriptValue* slot = LocalSlot(vm, id);
    return slot && ScriptValue_GetIndexed(out, slot, index);
}

// Replaces a null name, since the callers print the result with %s.
const char* Name(VMExec* vm, int32_t selector, int32_t id) {
    const char* n = Variable_GetName(vm->name, selector, id);
    return n ? n : "<unknown variable>";
}

const char* ObjectNameOf(VMExec* vm, int32_t selector) {
    if (selector == VM_SCOPE_SELF) return vm->self ? Object_GetName(vm->self->object_index) : "<unknown_object>";
    if (selector == VM_SCOPE_OTHER) return vm->other ? Object_GetName(vm->other->object_index) : "<unknown_object>";
    if (selector == VM_SCOPE_GLOBAL) return "global";
    if (selector == VM_SCOPE_LOCAL) return "local";
    return Object_NameOfTarget(selector);
}

bool ReadSelf(CInstance* inst, const Access& a, ScriptValue* out) {
    return inst && Variable_GetValue(inst, a.id, a.index, out);
}

// Reads a variable by selector; *noInstance when a target named no instance.
bool Read(VMExec* vm, const Access& a, ScriptValue* out, bool* noInstance) {
    *noInstance = false;
    const int32_t s = a.selector;
    if (s == VM_SCOPE_SELF) return ReadSelf(vm->self, a, out);
    if (s == VM_SCOPE_OTHER) return ReadSelf(vm->other, a, out);
    if (s == VM_SCOPE_ALL || s >= 0) {
        // TargetNotFound is shared state that outlives a call. Clearing it first keeps an earlier
        // failure from being taken for this one.
        TargetNotFound = false;
        const bool found = Variable_GetOfTarget(s, a.id, a.index, out);
        *noInstance = TargetNotFound;
        return found;
    }
    if (s == VM_SCOPE_NOONE) {
        *noInstance = true;
        return false;
    }
    if (s == VM_SCOPE_GLOBAL || (s == VM_SCOPE_BUILTIN && Variable_IsGlobalVar(a.id)))
        return Variable_GetGlobal(a.id, a.index, out);
    // Only built-ins that are not global get here; they need an instance, so a null self makes the
    // read fail.
    if (s == VM_SCOPE_BUILTIN) return ReadSelf(vm->self, a, out);
    if (s == VM_SCOPE_LOCAL) return ReadLocal(vm, a.id, a.index, out);
    if (s == VM_SCOPE_LOCAL_SELF) {
        // A local wins only if its slot exists and holds something. An Unset local falls through
        // to the variable of the same id on self.
        if (a.id >= VM_SCOPE_INSTANCE_BASE && vm->locals && ReadLocal(vm, a.id, a.index, out) &&
            out->kind != ValueKind::Unset)
            return true;
        return ReadSelf(vm->self, a, out);
    }
    return s == VM_SCOPE_UNSET;  // stays unset
}

uint8_t* PushVariable(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    Access a;
    bool ok;
    // From here on sp is past any index and selector, and the object path below receives it that
    // way.
    sp = Decode(w, op, VM_HasOperandBit(w), sp, vm, &a, &ok);
    if (!ok) return sp;
    if (!VM_HasOperandBit(w) || IsObjectModeScope(a.selector)) return VM_ObjectPush(w, sp, vm, a);
    ScriptValue v;
    // Read may fail without writing v, and the checks below recognise that by the Unset kind.
    ScriptValue_InitUnset(&v);
    // Shared like TargetNotFound, so it is cleared before the access that may set it.
    ArrayIndexError.set = false;
    bool noInstance = false;
    const bool found = Read(vm, a, &v, &noInstance);
    // Tested ahead of the Unset check, so that a missing instance is reported as such and not as
    // an unset variable, in object mode too.
    if ((a.selector >= 0 || a.selector == VM_SCOPE_ALL) && noInstance) {
        Error_RuntimeVM(vm, "Unable to find any instance for object index '%d' name '%s'", a.selector,
                        Object_GetName(a.selector));
        return VM_PushValue(sp, v);
    }
    // Comes before the test of found: a failed read that left v Unset is reported as "not set".
    // The index and get messages below serve failed reads that left another kind in v.
    if (v.kind == ValueKind::Unset) {
        // In object mode an unset value goes on: the operator that meets it
        // throws.
        if (GameData_State().scriptObjectMode) return VM_PushValue(sp, v);
        Error_RuntimeVM(vm, "Variable %s.%s(%d, %d) not set before reading it.", ObjectNameOf(vm, a.selector),
                        Name(vm, a.selector, a.id), a.id, a.index);
    } else if (!found) {
        if (ArrayIndexError.set) {
            Error_RuntimeVM(vm, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                            ArrayIndexError.row, ArrayIndexError.column, ArrayIndexError.rowCount,
                            ArrayIndexError.rowLength, a.selector, Name(vm, a.selector, a.id), a.id, a.index);
        } else if (noInstance) {
            Error_RuntimeVM(vm, "Unable to find any instance for object index '%d' name '%s'", a.selector,
                            Object_GetName(a.selector));
        } else {
            // For self the message shows the id of the actual instance in place of the scope
            // number.
            const int32_t shown = a.selector == VM_SCOPE_SELF && vm->self ? vm->self->id : a.selector;
            Error_RuntimeVM(vm, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", shown,
                            Name(vm, a.selector, a.id), a.id, a.index);
        }
    }
    // A reported error that returns still ends in a push, so the code that follows finds the
    // element it expects.
    return VM_PushValue(sp, v);
}

}  // namespace

uint8_t* VM_Push(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    // The stack grows downward: a push lowers sp and writes at the new top. Constants come from
    // the operand at op, except the immediate, which sits in the instruction word itself. A type
    // without a case pushes nothing.
    switch (VM_T1(w)) {
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG: sp -= 8; std::memcpy(sp, op, 8); return sp;
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: sp -= 4; std::memcpy(sp, op, 4); return sp;
    case VM_TYPE_IMMEDIATE: sp -= 4; VM_Store<int32_t>(sp, VM_Immediate(w)); return sp;
    // The operand is a string number, not text. Each push makes a new SharedString, so the
    // elements do not share one object.
    case VM_TYPE_STRING: {
        const char* text = VM_String(VM_Load<int32_t>(op));
        return VM_PushString(sp, text ? SharedString_New(text) : nullptr);
    }
    case VM_TYPE_DSTRING: {
        const char* text = Debugger_WatchString(VM_Load<int32_t>(op));
        return VM_PushString(sp, text ? SharedString_New(text) : nullptr);
    }
    case VM_TYPE_VAR: return PushVariable(w, sp, op, vm);
    default: return sp;
    }
}

// push.l and push.g: a whole value of the locals or of the globals.
uint8_t* VM_DoPushLocal(uint32_t, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    // Only the id bits count; scope and index flags in the reference are ignored.
    const int32_t id = int32_t(VM_Load<uint32_t>(op) & VM_REF_ID_MASK);
    ScriptValue v;
    ScriptValue_InitUnset(&v);
    // The result is not needed: a missing slot leaves v Unset, and the next test catches that
    // along with a local that was never set.
    ReadLocal(vm, id, ARRAY_INDEX_NONE, &v);
    // Reported in object mode as well, unlike in PushVariable, which lets an unset value through
    // there.
    if (v.kind == ValueKind::Unset)
        Error_RuntimeVM(vm, "local variable %s(%d, %d) not set before reading it.", Name(vm, VM_SCOPE_LOCAL, id), id,
                        ARRAY_INDEX_NONE);
    return VM_PushValue(sp, v);
}

uint8_t* VM_DoPushGlobal(uint32_t, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    const int32_t id = int32_t(VM_Load<uint32_t>(op) & VM_REF_ID_MASK);
    ScriptValue v;
    ScriptValue_InitUnset(&v);
    Variable_GetGlobal(id, ARRAY_INDEX_NONE, &v);
    if (v.kind == ValueKind::Unset)
        Error_RuntimeVM(vm, "global variable name '%s' index (%d) not set before reading it.",
                        Name(vm, VM_SCOPE_GLOBAL, id), id);
    return VM_PushValue(sp, v);
}

uint8_t* VM_DoPushBuiltin(uint32_t, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    const int32_t index = int32_t(VM_Load<uint32_t>(op) & VM_REF_ID_MASK);
    ScriptValue v;
    // The starting 0 is what gets pushed when the index is out of range.
    ScriptValue_InitReal(&v, 0);
    if (index < BuiltinVarCount) {
        // The getter receives a null instance and no array index; there is no fallback to self as
        // there is for VM_SCOPE_BUILTIN in Read.
        BuiltinVarTable[index].getter(nullptr, ARRAY_INDEX_NONE, &v);
    } else {
        Error_RuntimeVM(vm, "DoPushBuiltin :: variable index is out of range %d max is %d", index, BuiltinVarCount);
    }
    return VM_PushValue(sp, v);
}

uint8_t* VM_DoPushImmediate(uint32_t w, uint8_t* sp, const uint8_t*, VMExec*) {
    sp -= 4;
    VM_Store<int32_t>(sp, VM_Immediate(w));
    return sp;
}

// ---- Pop -------------------------------------------------------------------------

namespace {

// Takes a typed element as the value to store. .l keeps its integer only
// when the reference came first (T1 = .v).
uint8_t* TakeValue(uint8_t* sp, uint32_t type, bool longStaysInt, ScriptValue* v, bool* ok) {
    *ok = true;
    switch (type) {
    case VM_TYPE_LONG:
        // With longStaysInt the 64-bit integer is loaded directly; otherwise .l goes through
        // VM_ElementToValue like the types below.
        if (longStaysInt) {
            ScriptValue_InitInt64(v, VM_Load<int64_t>(sp));
            return sp + 8;
        }
        [[fallthrough]];
    case VM_TYPE_DOUBLE:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL:
    case VM_TYPE_VAR:
    case VM_TYPE_STRING: return VM_ElementToValue(sp, type, v);
    // Types not listed, such as .f, are refused with sp unmoved; VM_Pop then raises the error.
    default: *ok = false; return sp;
    }
}

bool Store(VMExec* vm, const Access& a, const ScriptValue* v) {
    const int32_t s = a.selector;
    // Reports true whatever the setter did, so only ArrayIndexError can still make VM_Pop report a
    // failure for a target.
    if (s >= 0) {
        Variable_SetOfTarget(s, a.id, a.index, v);
        return true;
    }
    switch (s) {
    case VM_SCOPE_SELF: return vm->self && Variable_SetValue(vm->self, a.id, a.index, v);
    case VM_SCOPE_OTHER: return vm->other && Variable_SetValue(vm->other, a.id, a.index, v);
    case VM_SCOPE_GLOBAL: Variable_SetGlobal(a.id, a.index, v); return true;
    // Both scopes write to the globals or to self. A store through VM_SCOPE_LOCAL_SELF never lands
    // in the locals, though a read looks there first.
    case VM_SCOPE_BUILTIN:
    case VM_SCOPE_LOCAL_SELF:
        if (Variable_IsGlobalVar(a.id)) {
            Variable_SetGlobal(a.id, a.index, v);
            return true;
        }
        return vm->self && Variable_SetValue(vm->self, a.id, a.index, v);
    case VM_SCOPE_LOCAL: {
        ScriptValue* slot = LocalSlot(vm, a.id);
        if (slot) ScriptValue_SetIndexed(slot, v, a.index);
        return slot != nullptr;
    }
    default:
        // Returns true after its own message, so that VM_Pop does not add "read only variable?" to
        // it.
        Error_RuntimeVM(vm, "Pop :: Execution Error - Variable references invalid object (%d).%s", s,
                        Name(vm, s, a.id));
        return true;
    }
}

}  // namespace

// T1 sets the stack order. With .i the value is on top and the index and selector lie under it;
// with .v they are on top and the value lies under them. The immediate type is no store at all but
// the swap form.
uint8_t* VM_Pop(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    const uint32_t t1 = VM_T1(w), t2 = VM_T2(w);
    if (t1 == VM_TYPE_IMMEDIATE) {
        // Swap form: the top two elements of type T2 change places.
        const int32_t n = int32_t(VM_StackElementSize(t2));
        // Both bytes are signed and count in units of 4. For a 16-byte element a low byte of 4
        // gives g = 16 and the swap runs; a low byte of 2 gives 8 and it does not. The second byte
        // then moves sp, by nothing if it is 0.
        const int32_t g = int8_t(w & 0xFF) * 4;
        const int32_t move = int8_t((w >> 8) & 0xFF) * 4;
        if (g == n && n > 0) {
            if (!VM_Has(sp, vm, 2 * n)) return sp;
            // Holds one element, so no element size may exceed 16. The swap moves raw bytes, which
            // leaves references and string slots as they are.
            uint8_t tmp[16];
            std::memcpy(tmp, sp, size_t(n));
            std::memmove(sp, sp + n, size_t(n));
            std::memcpy(sp + n, tmp, size_t(n));
        }
        if (!VM_Has(sp, vm, move)) return sp;
        return sp + move;
    }
    if (t1 != VM_TYPE_INT && t1 != VM_TYPE_VAR) {
        Error_RuntimeVM(vm, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    ScriptValue v;
    ScriptValue_InitUnset(&v);
    Access a;
    bool ok = true;
    const bool hasOperand = VM_HasOperandBit(w);
    if (t1 == VM_TYPE_INT) {
        if (!VM_Has(sp, vm, VM_StackElementSize(t2))) return sp;
        // The value must come off before Decode, which would otherwise read it as the index or
        // selector.
        sp = TakeValue(sp, t2, false, &v, &ok);
        if (!ok) {
            Error_RuntimeVM(vm, "Pop :: Execution Engine");
            return sp;
        }
        sp = Decode(w, op, hasOperand, sp, vm, &a, &ok);
        // Has to precede the object path, which is given v with its flags.
        if (t2 == VM_TYPE_VAR && (a.ref & VM_REF_NOT_CONFIGURABLE)) v.flags &= ~VALUE_FLAG_CONFIGURABLE;
        // This path returns without freeing v here, unlike the ones that go through Store.
        if (ok && (!hasOperand || IsObjectModeScope(a.selector))) return VM_ObjectPop(w, sp, vm, a, &v);
    } else {
        sp = Decode(w, op, hasOperand, sp, vm, &a, &ok);
        // The value is still on the stack at this point, hence the nullptr in the call.
        if (ok && (!hasOperand || IsObjectModeScope(a.selector) || t2 == VM_TYPE_DELETE ||
                   (t2 == VM_TYPE_DECLARE && a.selector == VM_SCOPE_LOCAL_CHAIN)))
            return VM_ObjectPop(w, sp, vm, a, nullptr);
        // A declare in any other scope takes no value, so v stays Unset.
        if (ok && t2 != VM_TYPE_DELETE && t2 != VM_TYPE_DECLARE) {
            if (!VM_Has(sp, vm, VM_StackElementSize(t2))) return sp;
            sp = TakeValue(sp, t2, true, &v, &ok);
            if (!ok) {
                Error_RuntimeVM(vm, "Pop :: Execution Engine");
                return sp;
            }
        }
    }
    // Decode can fail after the .i form has already taken its value, which would leak without this
    // release.
    if (!ok) {
        ScriptValue_Free(&v);
        return sp;
    }
    if (v.kind == ValueKind::Unset && GameData_State().scriptObjectMode) {
        char text[256];
        // A name too long for the buffer is cut off, and the text still ends in a null.
        std::snprintf(text, sizeof text, "Attempting to set variable %s to an invalid value", Name(vm, a.selector, a.id));
        JS_ThrowReferenceError(text);
        return JS_ResumeInHandler(sp, vm);
    }
    ArrayIndexError.set = false;
    const bool stored = Store(vm, a, &v);
    // ArrayIndexError is tested too, because Store returns true for globals and targets even when
    // the index was bad.
    if (!stored || ArrayIndexError.set) {
        if (ArrayIndexError.set) {
            Error_RuntimeVM(vm, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                            ArrayIndexError.row, ArrayIndexError.column, ArrayIndexError.rowCount,
                            ArrayIndexError.rowLength, a.selector, Name(vm, a.selector, a.id), a.id, a.index);
        } else {
            Error_RuntimeVM(vm, "Pop :: Execution Error - Variable set failed %s - read only variable?",
                            Name(vm, a.selector, a.id));
        }
    }
    ScriptValue_Free(&v);
    return sp;
}

uint8_t* VM_DoPopLocal(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    const uint32_t ref = VM_Load<uint32_t>(op);
    int32_t index = ARRAY_INDEX_NONE;
    // One check covers all the loads below: 16 bytes for the value plus 4 each for an index and a
    // selector. An indexed reference with an immediate scope needs 20, one with both on the stack
    // 24.
    const int64_t need = 16 + (ref & VM_REF_WHOLE ? 0 : 4) + (ref & VM_REF_SCOPE_IMMEDIATE ? 0 : 4);
    if (!VM_Has(sp, vm, need)) return sp;
    if (!(ref & VM_REF_WHOLE)) {
        index = VM_Load<int32_t>(sp);
        sp += 4;
    }
    // A selector on the stack is dropped unread; the destination is the locals in any case.
    if (!(ref & VM_REF_SCOPE_IMMEDIATE)) sp += 4;
    ScriptValue v = VM_LoadValue(sp);
    sp += 16;
    // If the slot does not exist, nothing is stored and no error is raised, but the value is still
    // released below.
    if (ScriptValue* slot = LocalSlot(vm, int32_t(ref & VM_REF_ID_MASK))) ScriptValue_SetIndexed(slot, &v, index);
    ScriptValue_Free(&v);
    (void)w;
    return sp;
}

// ---- Duplicate and discard ---------------------------------------------------------

namespace {

// Copies one element of type t from `from` to `to` with its own reference.
void CopyElement(uint32_t t, const uint8_t* from, uint8_t* to) {
    const uint32_t n = VM_StackElementSize(t);
    if (t == VM_TYPE_VAR) {
        ScriptValue v = VM_LoadValue(from);
        // Vec3, Vec4, Mat44 and Accessor payloads are not copied.
        if (v.kind == ValueKind::Vec3 || v.kind == ValueKind::Vec4 || v.kind == ValueKind::Mat44 ||
            v.kind == ValueKind::Accessor)
            v.i64 = 0;
        // Original and copy are each freed when popped, so the copy needs a reference of its own.
        ScriptValue_AddRef(&v);
        VM_StoreValue(to, v);
    } else if (t == VM_TYPE_STRING) {
        // The copy gets a new string in its own slot. With a shared number, the first
        // VM_StringSlotTake would empty the slot and the other element would find nullptr.
        SharedString* s = VM_StringSlotPeek(VM_Load<uint32_t>(from));
        VM_Store(to, VM_StringSlotPut(s ? SharedString_New(s->text) : nullptr));
    } else {
        std::memmove(to, from, n);
    }
}

}  // namespace

uint8_t* VM_DoDup(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    const uint32_t t = VM_T1(w);
    const uint32_t imm = w & 0xFFFF;
    // Bit 15 lies in the swap form's second byte: it selects the copy from
    // depth n first, else that form could never run.
    if (!(imm & 0x8000) && (imm >> 8)) {
        if (t != VM_TYPE_VAR) {
            Error_Runtime("Argument type %d currently unhandled by DoDup swap mode", int(t));
            return sp;
        }
        // Moves the top e elements below the next f. For imm = 0x0121, e is 2 and f is 1: A, B, C
        // from the top down become C, A, B. Bits 8 to 14 only select this form.
        const int64_t e = (imm >> 4) & 0xF, f = imm & 0xF;
        if (!VM_Has(sp, vm, (e + f) * 16)) return sp;
        // The group is saved first because the memmove writes over it. Elements only change
        // places, so no reference is added.
        std::vector<uint8_t> top(sp, sp + e * 16);
        std::memmove(sp, sp + e * 16, size_t(f * 16));
        std::memcpy(sp + f * 16, top.data(), top.size());
        return sp;
    }
    const uint32_t size = VM_StackElementSize(t);
    if (size == 0) return sp;
    const int64_t n = imm & 0x7FFF;
    // Copies the one element at depth n to the top: 0x8000 repeats the top element, 0x8001 the one
    // beneath it. The check asks for n + 1 elements, as depth 0 is the top.
    if (imm & 0x8000) {
        if (!VM_Has(sp, vm, (n + 1) * size)) return sp;
        // Use only the sp that comes back; addresses worked out from the old one may no longer
        // hold.
        sp = VM_GrowStack(sp, vm, int32_t(size) + VM_STACK_HEADROOM);
        CopyElement(t, sp + n * size, sp - size);
        return sp - size;
    }
    // The low bits hold the count less one: 0 copies one element, 1 turns A, B into A, B, A, B. As
    // bits 8 to 15 are clear here, the count is at most 256.
    const int64_t count = n + 1;
    if (!VM_Has(sp, vm, count * size)) return sp;
    sp = VM_GrowStack(sp, vm, int32_t(count * size) + VM_STACK_HEADROOM);
    uint8_t* to = sp - count * size;
    // The copies go directly below the originals, so the two ranges do not overlap and the order
    // is kept.
    for (int64_t i = 0; i < count; i++) CopyElement(t, sp + i * size, to + i * size);
    return to;
}

uint8_t* VM_DoPopNull(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    // A top byte of 0xFF marks a different instruction, which must leave before its type bits are
    // read as an element to discard.
    if (w >= 0xFF000000u) return VM_DoBreak(w, sp, op, vm);
    const uint32_t t = VM_T1(w);
    const uint32_t size = VM_StackElementSize(t);
    if (!VM_Has(sp, vm, size)) return sp;
    // Strings and values hold references that moving sp would lose; other types are just bytes and
    // need no release.
    if (t == VM_TYPE_STRING) {
        VM_ReleaseString(sp);
    } else if (t == VM_TYPE_VAR) {
        ScriptValue v = VM_LoadValue(sp);
        if (v.kind == ValueKind::Unset) Error_RuntimeVM(vm, "DoPopNull : Could not find variable");
        ScriptValue_Free(&v);
    }
    return sp + size;
}
