// The interpreter's control flow: returns, calls, branches, with-loops and
// breaks.
#include <vector>

#include "Buffer/IBuffer.h"
#include "Code/BuiltinTable.h"
#include "Code/Error.h"
#include "Code/ScriptTraceFrame.h"
#include "Code/VMBreakpoint.h"
#include "Code/VM_Debugger.h"
#include "Code/VM_Internal.h"
#include "Core/ProfileSections.h"
#include "Graphics_API/Graphics_Display.h"
#include "Javascript/JS_Exception.h"
#include "Object/Instance_Class.h"
#include "Object/VXObjectBase.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Script/Code_Class.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Variable/With.h"

namespace {

// Leaves the running script frame: the caller's state comes back, the
// callee's locals and arguments are released. Returns the position just
// above the callee's arguments, or null at the activation's own frame.
uint8_t* LeaveFrame(VMExec* vm) {
    const VMCallFrame f = *vm->frame;
    if (!f.buffer) return nullptr;
    JS_FreeTryHooks(f.handlerRecords);  // a frame's try blocks end with it
    Profile_End();  // the script's section, opened by VM_CallScript
    g_VMFramesPopped++;
    vm->callDepth--;
    uint8_t* args = reinterpret_cast<uint8_t*>(vm->frame) + kVMFrameBytes;
    const int32_t argc = ScriptArgumentCount;
    if (!vm->localsSupplied && vm->locals) VXObjectBase_Release(vm->locals);
    vm->locals = f.locals;
    vm->localsSupplied = f.localsSupplied;
    vm->self = f.self;
    vm->other = f.other;
    vm->codeObject = f.codeObject;
    vm->buffer = f.buffer;
    vm->code = f.buffer->code;
    vm->codeLength = f.buffer->length;
    vm->lineTable = f.lineTable;
    vm->lineWords = f.lineWords;
    vm->source = f.source;
    vm->name = f.name;
    f.buffer->Prepare();
    vm->handlers = f.buffer->handlers;
    vm->indices = f.buffer->indices;
    vm->pc = f.returnPC;
    vm->next = vm->indices[vm->pc / 4];
    vm->frame = reinterpret_cast<VMCallFrame*>(VM_StackTop(vm) - f.callerFrame);
    for (int32_t i = 0; i < argc; i++) {
        ScriptValue v = VM_LoadValue(args + 16 * i);
        ScriptValue_Free(&v);
        ScriptValue_InitUndefined(&v);
        VM_StoreValue(args + 16 * i, v);
    }
    ScriptArgumentValues = f.callerArgs >= 0 ? reinterpret_cast<ScriptValue*>(VM_StackTop(vm) - f.callerArgs) : nullptr;
    ScriptArgumentCount = f.callerArgCount;
    return args + int64_t(argc) * 16 + f.argsShift;
}

// Ends the running code at call depth 0 (the index table's spare entry).
void EndCode(VMExec* vm) {
    vm->pc = vm->codeLength;
    vm->next = vm->indices[vm->codeLength / 4];
}

void Jump(VMExec* vm, uint32_t w) {
    const int32_t target = int32_t(VM_BranchTarget(w, vm->current));
    vm->pc = target;
    vm->next = vm->indices[target / 4];
}

// Arguments for a native call: in place when aligned, else an aligned copy.
struct NativeArgs {
    ScriptValue* values;
    std::vector<ScriptValue> copy;
    NativeArgs(uint8_t* sp, int argc) {
        if ((reinterpret_cast<uintptr_t>(sp) & 7) == 0) {
            values = reinterpret_cast<ScriptValue*>(sp);
        } else {
            copy.resize(size_t(argc));
            if (argc) std::memcpy(static_cast<void*>(copy.data()), sp, size_t(argc) * 16);
            values = copy.data();
        }
    }
};

uint8_t* ReleaseArgsAndPush(uint8_t* sp, int argc, const ScriptValue& result) {
    for (int i = 0; i < argc; i++) {
        ScriptValue v = VM_LoadValue(sp + 16 * i);
        ScriptValue_Free(&v);
    }
    return VM_PushValue(sp + int64_t(argc) * 16, result);
}

}  // namespace

uint8_t* VM_PopCallFrame(uint8_t* sp, VMExec* vm) {
    uint8_t* above = LeaveFrame(vm);
    return above ? above : sp;
}

void VM_EndRun(VMExec* vm) {
    while (vm->callDepth > 0 && LeaveFrame(vm)) {
    }
    vm->callDepth = 0;
    EndCode(vm);
    vm->cutShort = true;
}

uint8_t* VM_ElementToValue(uint8_t* sp, uint32_t type, ScriptValue* out) {
    switch (type) {
    case VM_TYPE_DOUBLE: ScriptValue_InitReal(out, VM_Load<double>(sp)); return sp + 8;
    case VM_TYPE_FLOAT: ScriptValue_InitReal(out, VM_Load<float>(sp)); return sp + 4;
    case VM_TYPE_INT: ScriptValue_InitReal(out, VM_Load<int32_t>(sp)); return sp + 4;
    case VM_TYPE_LONG: ScriptValue_InitReal(out, double(VM_Load<int64_t>(sp))); return sp + 8;
    case VM_TYPE_BOOL: ScriptValue_InitBool(out, VM_Load<int32_t>(sp) != 0); return sp + 4;
    case VM_TYPE_VAR: *out = VM_LoadValue(sp); return sp + 16;
    case VM_TYPE_STRING:
        ScriptValue_InitUndefined(out);
        out->kind = ValueKind::String;
        out->str = VM_TakeString(sp);
        return sp + 4;
    case VM_TYPE_DECLARE: ScriptValue_InitUndefined(out); return sp;
    default: return sp;
    }
}

uint8_t* VM_DoRet(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    // The returned element becomes a whole value, so that every caller and
    // every result reads 16 defined bytes.
    const uint32_t type = VM_TypeByte(w);
    ScriptValue v;
    ScriptValue_InitUndefined(&v);
    const int64_t size = type == VM_TYPE_IMMEDIATE ? 0 : VM_StackElementSize(type & 0xF) * (type < 16);
    if (!VM_Has(sp, vm, size)) return sp;
    if (size > 0) sp = VM_ElementToValue(sp, type, &v);
    if (vm->callDepth <= 0) {
        EndCode(vm);
        if (size == 0 && type != VM_TYPE_IMMEDIATE) return sp;
        vm->returned = true;
        return VM_PushValue(sp, v);
    }
    uint8_t* above = LeaveFrame(vm);
    if (!above) return VM_PushValue(sp, v);
    return VM_PushValue(above, v);
}

uint8_t* VM_DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMExec* vm) {
    if (vm->callDepth <= 0) {
        EndCode(vm);
        return sp;
    }
    return VM_PushReal(VM_PopCallFrame(sp, vm), 0);
}

uint8_t* VM_DoCallBuiltin(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    const int32_t id = VM_Load<int32_t>(op);
    const int argc = VM_Immediate(w);
    if (argc < 0 || !VM_Has(sp, vm, int64_t(argc) * 16)) return sp;
    ScriptValue result;
    ScriptValue_InitReal(&result, 0);
    if (id < 0 || id >= BuiltinCount || !BuiltinTable[id].function) {
        Error_RuntimeVM(vm, "unknown built-in function %d", id);
        return ReleaseArgsAndPush(sp, argc, result);
    }
    const BuiltinEntry* entry = &BuiltinTable[id];
    const BuiltinEntry* saved = Builtin_Current;
    Builtin_Current = entry;
    ScriptTraceFrame trace{g_ScriptTraceHead, entry->name, -1};
    g_ScriptTraceHead = &trace;
    NativeArgs args(sp, argc);
    Profile_Begin(PROFILE_KIND_BUILTIN, uint32_t(id));
    Builtin_RunImplementation(entry, &result, vm->self, vm->other, argc, args.values);
    Profile_End();
    Builtin_Current = saved;
    g_VMCurrent = vm;
    g_ScriptTraceHead = trace.previous;
    // A script exception thrown in the call: the arguments stay where they
    // are and execution goes on in the handler.
    if (JS_ExceptionPending()) [[unlikely]] {
        ScriptValue_Free(&result);
        return JS_ResumeInHandler(sp, vm);
    }
    return ReleaseArgsAndPush(sp, argc, result);
}

uint8_t* VM_DoCallScript(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    const int32_t id = VM_Load<int32_t>(op);
    const int argc = VM_Immediate(w);
    if (argc < 0 || !VM_Has(sp, vm, int64_t(argc) * 16)) return sp;
    return VM_CallScript(Script_Get(id - VM_CALL_SCRIPT_BASE), argc, sp, vm, nullptr, nullptr);
}

uint8_t* VM_DoCall(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm) {
    if (VM_T1(w) == VM_TYPE_VAR) return VM_ObjectMode(w, sp, vm);
    if (VM_T1(w) != VM_TYPE_INT || !VM_HasOperandBit(w)) {
        Error_RuntimeVM(vm, "DoCall :: Execution Engine type error");
        return sp;
    }
    const int32_t id = VM_Load<int32_t>(op);
    if (id < VM_CALL_SCRIPT_BASE) return VM_DoCallBuiltin(w, sp, op, vm);
    if (id < VM_CALL_SCRIPT_EXECUTE) return VM_DoCallScript(w, sp, op, vm);
    int argc = VM_Immediate(w);
    if (argc < 0 || !VM_Has(sp, vm, int64_t(argc) * 16)) return sp;
    if (id == VM_CALL_SCRIPT_EXECUTE) {
        if (argc < 1) {
            Error_RuntimeVM(vm, "script_execute needs a script index");
            return VM_PushReal(sp, 0);
        }
        ScriptValue first = VM_LoadValue(sp);
        const int32_t index = ScriptValue_ToInt32(&first);
        ScriptValue_Free(&first);
        return VM_CallScript(Script_Get(index), argc - 1, sp + 16, vm, nullptr, nullptr);
    }
    ScriptValue result;
    ScriptValue_InitReal(&result, 0);
    NativeArgs args(sp, argc);
    if (g_ExtensionCall) g_ExtensionCall(id - VM_CALL_EXTENSION_BASE, argc, args.values, &result);
    g_VMCurrent = vm;
    return ReleaseArgsAndPush(sp, argc, result);
}

// ---- Branches -------------------------------------------------------------------

// Every 4,096th branch keeps the window alive through a long loop. What
// the pump runs may end the running code (an error while errors are
// suppressed moves it to its end): the branch then jumps nowhere. True
// when the code goes on.
static inline bool CountBranch(VMExec* vm) {
    if ((g_VMBranchCount++ & 0xFFF) != 0xFFF || !g_VMMessagePump) [[likely]] return true;
    g_VMMessagePump();
    return vm->pc < vm->codeLength;
}

uint8_t* VM_DoBranch(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    if (CountBranch(vm)) Jump(vm, w);
    return sp;
}

uint8_t* VM_DoBranchTrue(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    const bool goesOn = CountBranch(vm);
    if (!VM_Has(sp, vm, 4)) return sp;
    if (goesOn && VM_Load<int32_t>(sp) != 0) Jump(vm, w);
    return sp + 4;
}

uint8_t* VM_DoBranchFalse(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    const bool goesOn = CountBranch(vm);
    if (!VM_Has(sp, vm, 4)) return sp;
    if (goesOn && VM_Load<int32_t>(sp) == 0) Jump(vm, w);
    return sp + 4;
}

// ---- With-loops -------------------------------------------------------------------
// A record on the stack, 8-byte words from the top: a tag, then for tag 1 the
// pending instance, for tag -1 the cursor and the base of the target array;
// then the saved other and the saved self.

namespace {

constexpr int64_t kTagNone = 0, kTagPending = 1, kTagArray = -1;

uint8_t* PushWord(uint8_t* sp, int64_t v) {
    sp -= 8;
    VM_Store(sp, v);
    return sp;
}
template <class T>
uint8_t* PushPointer(uint8_t* sp, T* p) {
    sp -= 8;
    VM_Store(sp, p);
    return sp;
}

// Restores self and other from a record whose saved pair starts at `pair`
// and returns the position above it: the record is gone.
uint8_t* RestorePair(uint8_t* pair, VMExec* vm) {
    vm->other = VM_Load<CInstance*>(pair);
    vm->self = VM_Load<CInstance*>(pair + 8);
    if (vm->callDepth == 0) vm->withRecords--;
    return pair + 16;
}

}  // namespace

uint8_t* VM_DoPushEnv(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    if (w & VM_BIT_BRANCH_FLAG) return VM_ObjectMode(w, sp, vm);
    if (!VM_Has(sp, vm, 4)) return sp;
    const int32_t target = VM_Load<int32_t>(sp);
    sp += 4;
    if (vm->callDepth == 0) vm->withRecords++;
    sp = PushPointer(sp, vm->self);
    sp = PushPointer(sp, vm->other);
    int32_t count = 0;
    WithIterator it{};
    if (target == VM_SCOPE_GLOBAL) {
        Error_RuntimeVM(vm, "Cannot use global in with statement");
    } else if (target == VM_SCOPE_LOCAL) {
        Error_RuntimeVM(vm, "Cannot use local in with statement");
    } else if (target != VM_SCOPE_NOONE) {
        count = With_Begin(&it, &vm->self, &vm->other, target);
    }
    if (count <= 0) {
        // No iteration: the matching popenv restores self and other.
        Jump(vm, w);
        return PushWord(sp, kTagNone);
    }
    if (count == 1) {
        MemFree(it.targets);
        return PushWord(sp, kTagNone);
    }
    if (count == 2) {
        // The first target runs first, the second waits on the record.
        CInstance* second = vm->self;
        vm->self = it.targets[1];
        MemFree(it.targets);
        sp = PushPointer(sp, second);
        return PushWord(sp, kTagPending);
    }
    // Three or more: the last first, then backwards through the array.
    sp = PushPointer(sp, it.targets);
    sp = PushPointer(sp, it.cursor);
    return PushWord(sp, kTagArray);
}

uint8_t* VM_DoPopEnv(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    if (!VM_Has(sp, vm, 24)) return sp;
    const int64_t tag = VM_Load<int64_t>(sp);
    const bool breakOut = VM_TypeByte(w) == VM_POPENV_BREAK_BITS;
    if (tag == kTagArray) {
        if (!VM_Has(sp, vm, 40)) return sp;
        auto** cursor = VM_Load<CInstance**>(sp + 8);
        auto** base = VM_Load<CInstance**>(sp + 16);
        if (!breakOut) {
            CInstance* next = *--cursor;
            if (next) {
                vm->self = next;
                VM_Store(sp + 8, cursor);
                Jump(vm, w);
                return sp;
            }
        }
        MemFree(base);
        return RestorePair(sp + 24, vm);
    }
    if (tag == kTagPending) {
        if (!breakOut) {
            vm->self = VM_Load<CInstance*>(sp + 8);
            VM_Store(sp + 8, kTagNone);  // the pending instance is taken: the record shrinks
            Jump(vm, w);
            return sp + 8;
        }
        return RestorePair(sp + 16, vm);
    }
    return RestorePair(sp + 8, vm);
}

// ---- Breaks -------------------------------------------------------------------

uint8_t* VM_DoBreak(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* vm) {
    const int32_t code = VM_Immediate(w);
    if (code == VM_BREAK_ARRAY_INDEX) {
        if (!VM_Has(sp, vm, 4)) return sp;
        const int32_t index = VM_Load<int32_t>(sp);
        if (index < 0) Error_RuntimeVM(vm, "Array index must be positive");
        else if (index > 31999) Error_RuntimeVM(vm, "Array index must be < %d", 32000);
        return sp;
    }
    if (code != VM_BREAK_DEBUGGER) return sp;

    auto* address = reinterpret_cast<uint32_t*>(vm->code + vm->current);
    bool stop = true;
    const VMBreakpoint* bp = g_GameDataVersion2 ? VMBreakpoint_Find(address) : nullptr;
    if (bp && bp->condition) {
        Buffer_Standard condition(bp->condition, bp->conditionLength, buffer_fixed, 1, false);
        const DebugExpressionResult r =
            Service_Ask(g_DebuggerServices.runExpression, DebugExpressionResult{1}, &condition);
        stop = g_ErrorOccurred || r.value > 0.5;
        g_ErrorOccurred = false;
    }
    vm->pc = vm->current;
    VMBreakpoint_DisarmAll();
    if (stop && g_Debugger.connected) Service_Do(g_DebuggerServices.waitWhilePaused);
    // Run the instruction the break stood for.
    const uint32_t real = VM_Load<uint32_t>(vm->code + vm->pc);
    vm->pc += int32_t(VM_InstructionSize(real));
    if (VM_IsDebuggerBreak(real)) {
        // No breakpoint covers it: run, it would stand for itself for ever.
        // The code goes on after it when the error lets it.
        Error_RuntimeVM(vm, "break :: the break at offset %d stands for no instruction", vm->current);
        VMBreakpoint_ArmAll();
        return sp;
    }
    g_VMCurrent = vm;
    sp = VM_HandlerTable[VM_HandlerIndex(real)](real, sp, vm->code + vm->current + 4, vm);
    g_VMCurrent = vm;
    VMBreakpoint_ArmAll();
    return sp;
}
