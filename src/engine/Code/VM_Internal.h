#pragma once
// Stack access shared by the interpreter's handlers. Elements are packed
// (4, 8 or 16 bytes) and so not always aligned: they are read and written
// through copies.

#include <cstring>

#include "Code/VM_Exec.h"
#include "Code/VM_Instruction.h"

template <class T>
inline T VM_Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void VM_Store(uint8_t* p, const T& v) {
    std::memcpy(p, &v, sizeof v);
}

inline ScriptValue VM_LoadValue(const uint8_t* p) { return VM_Load<ScriptValue>(p); }
inline void VM_StoreValue(uint8_t* p, const ScriptValue& v) { VM_Store(p, v); }

inline uint8_t* VM_PushValue(uint8_t* sp, const ScriptValue& v) {
    sp -= 16;
    VM_StoreValue(sp, v);
    return sp;
}
inline uint8_t* VM_PushReal(uint8_t* sp, double d) {
    ScriptValue v;
    ScriptValue_InitReal(&v, d);
    return VM_PushValue(sp, v);
}

// Frames take a whole number of 16-byte slots.
constexpr int32_t kVMFrameBytes = (sizeof(VMCallFrame) + 15) & ~15;
// The stack's top end: it grows down from there.
inline uint8_t* VM_StackTop(VMExec* vm) { return vm->stack + vm->stackSize; }

// Bytes on the stack above sp that belong to the running code.
inline int64_t VM_Available(const uint8_t* sp, const VMExec* vm) {
    return reinterpret_cast<const uint8_t*>(vm->frame) - sp;
}

// Reports a pop past the running code's frame and ends that code; the
// caller returns sp unchanged.
bool VM_Underflow(VMExec* vm);
inline bool VM_Has(const uint8_t* sp, VMExec* vm, int64_t bytes) {
    return VM_Available(sp, vm) >= bytes || VM_Underflow(vm);
}

// String elements are 4 bytes: a slot number in the interpreter's table of
// string references (0 is the null string). A pushed string owns one
// reference; taking it back frees the slot.
uint32_t VM_StringSlotPut(SharedString* s);
SharedString* VM_StringSlotTake(uint32_t slot);
SharedString* VM_StringSlotPeek(uint32_t slot);
inline uint8_t* VM_PushString(uint8_t* sp, SharedString* s) {
    sp -= 4;
    VM_Store(sp, VM_StringSlotPut(s));
    return sp;
}
inline SharedString* VM_TakeString(const uint8_t* p) { return VM_StringSlotTake(VM_Load<uint32_t>(p)); }
inline void VM_ReleaseString(const uint8_t* p) { SharedString_SafeRelease(VM_TakeString(p)); }

// The game-data string of an index (null for a null entry).
const char* VM_String(int32_t index);

// A decoded variable reference of a push or pop.
struct VMVarAccess {
    int32_t selector;
    int32_t id;
    int32_t index;
    uint32_t ref;
};

// Object mode belongs to the script-object runtime: the operators with mode
// bits, callv and the with over an object value ...
uint8_t* VM_ObjectMode(uint32_t w, uint8_t* sp, VMExec* vm);
// ... pushes of the object-mode scopes (-9 to -13) and pushv ...
uint8_t* VM_ObjectPush(uint32_t w, uint8_t* sp, VMExec* vm, const VMVarAccess& a);
// ... and pops of those scopes, deletes and declares. `taken` is the value
// when it was on top of the reference (pop.i.*), else null: it lies below.
uint8_t* VM_ObjectPop(uint32_t w, uint8_t* sp, VMExec* vm, const VMVarAccess& a, ScriptValue* taken);
