/*
 * Runs bytecode on a stack that grows downwards from the top of its block. VM_ExecuteCode sets up
 * an activation, links it to the outer one through g_VMCurrent and runs it in VM_RunFast, or in
 * VM_Run when a debugger is connected. Each handler takes the stack position and returns the new
 * one. VM_CallScript starts no new loop: it pushes a frame and points the activation at the
 * callee, and VM_PopCallFrame later brings the caller back. Positions saved in frames are
 * distances from the stack's top, so they survive VM_GrowStack moving the block.
 */
#include "Code/VM_Exec.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Code/BuiltinTable.h"
#include "Code/BytecodeServices.h"
#include "Code/Console.h"
#include "Code/DebugInfo.h"
#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Code/ScriptTraceFrame.h"
#include "Code/VMBreakpoint.h"
#include "Code/VM_Debugger.h"
#include "Code/VM_Disassemble.h"
#include "Code/VM_Internal.h"
#include "Core/ErrorSink.h"
#include "Core/GameData.h"
#include "Core/PendingRoom.h"
#include "Core/ProfileSections.h"
#include "Core/RunOptions.h"
#include "Core/ShellServices.h"
#include "Javascript/JS_Exception.h"
#include "Object/Instance_Class.h"
#include "Object/VXObjectBase.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Platform/Timing.h"
#include "Script/Code_Class.h"
#include "Script/Script_Class.h"
#include "Script/Script_Main.h"
#include "Variable/With.h"

// The innermost running activation. A nested run changes it, so the loops and the native call
// handlers set it again afterwards.
VMExec* g_VMCurrent = nullptr;
bool g_VMTrace = false;
bool g_VMDisassemble = false;
int64_t g_VMActivations = 0;
int64_t g_VMFramesPopped = 0;
uint32_t g_VMBranchCount = 0;
void (*g_VMMessagePump)() = [] { Service_Do(g_ShellServices.processMessages); };
int32_t g_VMLocalCount = 0;
const char* const* g_VMStrings = nullptr;
int32_t g_VMStringCount = 0;

// VM_HandlerIndex picks the slot, so the order here must match its numbering.
const VMHandler VM_HandlerTable[32] = {
    VM_Push,           VM_DoPushLocal, VM_DoPushGlobal,  VM_DoPushBuiltin, VM_DoPushImmediate, VM_Pop,
    VM_DoDup,          VM_DoConv,      VM_DoMul,         VM_DoDiv,         VM_DoRem,           VM_DoMod,
    VM_DoAdd,          VM_DoSub,       VM_DoAnd,         VM_DoOr,          VM_DoXor,           VM_DoNeg,
    VM_DoNot,          VM_DoShl,       VM_DoShr,         VM_DoSet,         VM_DoBranch,        VM_DoBranchTrue,
    VM_DoBranchFalse,  VM_DoCall,      VM_DoPushEnv,     VM_DoPopEnv,      VM_DoRet,           VM_DoExit,
    VM_DoPopNull,      VM_DoPopNull,
};

namespace {

// Counts native re-entry through VM_ExecuteCode. Script calls inside one activation raise
// callDepth instead.
int32_t s_Nesting = 0;

// The block of the last activation that ended, kept for the next one: a
// deep recursion grows its stack once, not once per activation.
uint8_t* s_SpareStack = nullptr;
// Zero while there is no spare, so ReturnStack then keeps whatever block it is given.
int32_t s_SpareSize = 0;

// `size` may come back larger than asked, so the stack's top must be computed after this call. The
// spare is handed over, and a nested activation therefore gets a block of its own.
uint8_t* TakeStack(int32_t* size) {
    if (s_SpareStack && s_SpareSize >= *size) {
        uint8_t* block = s_SpareStack;
        *size = s_SpareSize;
        s_SpareStack = nullptr;
        s_SpareSize = 0;
        return block;
    }
    return static_cast<uint8_t*>(MemAllocNoZero(size_t(*size)));
}

// Keeps the larger of the returned block and the spare one.
void ReturnStack(uint8_t* block, int32_t size) {
    if (size <= s_SpareSize) {
        MemFree(block);
        return;
    }
    MemFree(s_SpareStack);
    s_SpareStack = block;
    s_SpareSize = size;
}

// Growth keeps the contents aligned to the top, so this number stays right when the block moves
// and a pointer would not.
int64_t Distance(VMExec* vm, const void* p) { return VM_StackTop(vm) - static_cast<const uint8_t*>(p); }

// "-trace" on the command line, or the switch set directly.
bool Tracing() { return g_VMTrace || g_RunOptions.trace; }

void ShowStackOverflow(const char* name) {
    Runner_ShowMessageBox("Stack overflow...", name ? name : "", MessageBoxKind::Error);
}

// The bytecode's place in an error report: code name, line and its text.
void DescribeBytecode(ErrorLocation* where) {
    VMExec* vm = g_VMCurrent;
    if (!vm) return;
    where->codeName = vm->name;
    // Looks up `current`, the start of the running instruction, because pc has already moved past
    // it.
    const VMLineEntry* entry = DebugInfo_FindLineEntry(vm->lineTable, vm->lineWords, vm->current);
    const int32_t line = DebugInfo_GetLineNumber(entry, vm->source, nullptr);
    if (line < 0) return;
    where->hasLineInfo = true;
    where->sourceName = vm->name;
    where->sourceLine = line;
    where->sourceLineText = DebugInfo_GetSourceLine(entry, vm->source);
}

// Points the activation at a code body but leaves pc and next to the caller. Prepare comes before
// handlers and indices are read from the buffer.
void UseCode(VMExec* vm, CCode* code) {
    vm->codeObject = code;
    vm->buffer = code->vm;
    vm->code = code->vm->code;
    vm->codeLength = code->vm->length;
    vm->name = code->name;
    vm->lineTable = code->line_table;
    vm->lineWords = code->line_words;
    vm->source = code->debug_source;
    code->vm->Prepare();
    vm->handlers = code->vm->handlers;
    vm->indices = code->vm->indices;
}

// Gives at least one slot, since PutArgumentsObject may need slot 0 even when the game has no
// locals.
VXObjectBase* NewLocals(int count) { return Object_CreateDetached(count > 0 ? count : 1); }

void ReleaseLocals(VXObjectBase* locals) {
    if (locals) VXObjectBase_Release(locals);
}

}  // namespace

bool VM_Underflow(VMExec* vm) {
    Error_RuntimeVM(vm, "Stack underflow in %s", vm->name ? vm->name : "<unknown>");
    // Ends the code that is running now. If errors are suppressed, VM_EndRun has already unwound
    // to the activation's first code; otherwise a called script stops here and its caller gets
    // real 0.
    vm->pc = vm->codeLength;
    return false;
}

const char* VM_String(int32_t index) {
    // The index is checked before the cast, which would turn a negative one into a huge unsigned
    // number.
    if (!g_VMStrings) return index >= 0 ? GameData_String(uint32_t(index)) : nullptr;  // the game data's list
    if (index < 0 || index >= g_VMStringCount) return nullptr;
    return g_VMStrings[index];
}

// Returns to its caller in two cases: errors are suppressed, and the activation has been unwound,
// or the game is already ending, and the code goes on. Callers must therefore leave the stack
// consistent after it. Otherwise the process exits here.
void Error_RuntimeVM(VMExec* vm, const char* format, ...) {
    g_ErrorOccurred = true;
    if (g_ErrorsSuppressed) {
        if (vm) VM_EndRun(vm);
        return;
    }
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (g_ErrorsSuppressed) return;
    // The hook is set only for the length of the report, so errors raised elsewhere do not claim a
    // bytecode position.
    ErrorLocationHook saved = g_ErrorBytecodeLocation;
    g_ErrorBytecodeLocation = DescribeBytecode;
    Error_ReportRuntime(message, true);
    g_ErrorBytecodeLocation = saved;
    if (g_ExitGamePending) {
        // The game ends at the end of this step; the interpreter goes on.
        PendingRoomCode = ROOM_CODE_END_GAME;
        return;
    }
    // _Exit runs no exit handlers and may drop buffered output, so the streams are flushed first.
    std::fflush(nullptr);
    std::_Exit(-1);
}

// Makes room for `need` bytes below sp and returns the moved position; the old sp must not be used
// afterwards. If the limit is reached it returns sp unchanged with the run ended, so a caller
// about to write must check the room again.
uint8_t* VM_GrowStack(uint8_t* sp, VMExec* vm, int32_t need) {
    if (sp - vm->stack >= need) return sp;
    // Doubling keeps a deep recursion to a few copies; only the used top
    // part is copied, and nothing is cleared (every slot is written before
    // it is read).
    const int64_t used = VM_StackTop(vm) - sp;
    int64_t grown = int64_t(vm->stackSize) * 2;
    while (grown - used < int64_t(need) + VM_STACK_HEADROOM) grown *= 2;
    // When doubling overshoots the limit but the request still fits under it, the block takes
    // exactly the limit.
    if (grown > VM_MAX_STACK && used + need + VM_STACK_HEADROOM <= VM_MAX_STACK) grown = VM_MAX_STACK;
    if (grown > VM_MAX_STACK) {
        // A runaway recursion: end the activation as a native overflow would.
        ShowStackOverflow(vm->name);
        VM_EndRun(vm);
        return sp;
    }
    auto* block = static_cast<uint8_t*>(MemAllocNoZero(size_t(grown)));
    // Growing from 1000 to 2000 bytes with 900 used gives a shift of 1000: the old sp at offset
    // 100 moves to 1100, still 900 below the top.
    const int64_t shift = grown - vm->stackSize;
    std::memcpy(block + grown - used, sp, size_t(used));
    auto move = [&](auto* p) { return reinterpret_cast<decltype(p)>(reinterpret_cast<uint8_t*>(p) - vm->stack + block + shift); };
    // The arguments may lie outside this block or be null, and then the pointer must stay as it
    // is.
    const bool argsInside = reinterpret_cast<uint8_t*>(ScriptArgumentValues) >= vm->stack &&
                            reinterpret_cast<uint8_t*>(ScriptArgumentValues) < VM_StackTop(vm);
    sp = move(sp);
    vm->frame = move(vm->frame);
    if (argsInside) ScriptArgumentValues = move(ScriptArgumentValues);
    MemFree(vm->stack);
    vm->stack = block;
    vm->stackSize = int32_t(grown);
    return sp;
}

// In the script-object mode slot 0 of a call's locals holds its arguments
// object.
static void PutArgumentsObject(VXObjectBase* locals, VXObjectBase* argumentsObject) {
    if (!argumentsObject || !locals || !locals->slots || locals->slot_count < 1 ||
        !GameData_State().scriptObjectMode)
        return;
    ScriptValue* slot = &locals->slots[0];
    ScriptValue_Free(slot);
    // The slot takes the pointer as given; no reference is added here.
    slot->obj = argumentsObject;
    slot->flags = VALUE_FLAG_ENUMERABLE | VALUE_FLAG_WRITABLE;
    slot->kind = ValueKind::Object;
}

void VM_ExecuteCode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, VXObjectBase* locals,
                    int argc, ScriptValue* args, VXObjectBase* argumentsObject) {
    if (!code || !code->vm) return;
    if (s_Nesting >= VM_MAX_NESTING) {
        // No native guard here: nesting is bounded well inside the thread's stack.
        ShowStackOverflow(code->name);
        return;
    }
    if (Tracing()) g_DebugConsole.Output("script = %s\n", code->name ? code->name : "");
    if (g_VMDisassemble) VM_Disassemble(code->name, code->vm->code, code->vm->length, &g_DebugConsole);
    if (argc < 0 || !args) argc = 0;

    VMExec vm{};
    vm.self = self;
    vm.other = other;
    vm.stackSize = VM_STACK_STEP;
    // The spare 16-byte slot, the arguments, the frame and the headroom: with 3 arguments, 16 + 48
    // bytes plus the last two.
    const int64_t need = 16 + int64_t(argc) * 16 + kVMFrameBytes + VM_STACK_HEADROOM;
    while (vm.stackSize < need) vm.stackSize += VM_STACK_STEP;
    vm.stack = TakeStack(&vm.stackSize);
    // The spare slot keeps this address below the stack's top even with no arguments, so
    // VM_GrowStack still sees it as inside the block.
    auto* argBlock = reinterpret_cast<ScriptValue*>(VM_StackTop(&vm) - 16 - int64_t(argc) * 16);
    // The activation's own frame and the slot above the arguments start
    // cleared (a reused block holds the last activation's bytes).
    std::memset(VM_StackTop(&vm) - 16 - int64_t(argc) * 16 - kVMFrameBytes, 0, size_t(kVMFrameBytes + 16 + int64_t(argc) * 16));
    // A bytewise copy that raises no reference counts. These arguments are not released when the
    // activation ends, unlike those LeaveFrame frees for a script call.
    if (argc) std::memcpy(static_cast<void*>(argBlock), args, size_t(argc) * 16);
    ScriptValue* savedArgs = ScriptArgumentValues;
    const int32_t savedArgc = ScriptArgumentCount;
    ScriptArgumentValues = argBlock;
    ScriptArgumentCount = argc;
    vm.frame = reinterpret_cast<VMCallFrame*>(reinterpret_cast<uint8_t*>(argBlock) - kVMFrameBytes);
    // The cleared frame has a null buffer, which is how LeaveFrame recognises the activation's own
    // frame and refuses to pop it.
    vm.frame->callerFrame = -1;
    vm.frame->callerArgs = -1;
    // The stack starts empty at the frame. Finish relies on this: a position below the frame means
    // that something was pushed.
    vm.sp = reinterpret_cast<uint8_t*>(vm.frame);
    UseCode(&vm, code);
    vm.pc = code->vm_entry;

    vm.outer = g_VMCurrent;
    if (g_VMCurrent) g_VMCurrent->inner = &vm;
    g_VMCurrent = &vm;
    s_Nesting++;

    vm.localsSupplied = locals ? 1 : 0;
    vm.locals = locals ? locals : NewLocals(g_VMLocalCount);
    PutArgumentsObject(vm.locals, argumentsObject);

    Profile_Begin(PROFILE_KIND_CODE, uint32_t(code->code_id));
    // Chosen once per activation. VM_RunFast never looks at the debugger, so a link made during
    // its run takes effect from the next activation.
    if (g_Debugger.connected) VM_Run(&vm, result, false);
    else VM_RunFast(&vm, result);
    Profile_End();

    s_Nesting--;
    if (vm.outer) vm.outer->inner = nullptr;
    g_VMCurrent = vm.outer;
    ScriptArgumentValues = savedArgs;
    ScriptArgumentCount = savedArgc;
    // VM_RunFast has already released the locals and cleared the pointer, so this acts after
    // VM_Run, which was told not to release.
    if (!vm.localsSupplied && vm.locals) ReleaseLocals(vm.locals);
}

// The end of a run, shared by both loops.
static void Finish(VMExec* vm, uint8_t* sp, ScriptValue* result, int32_t savedArgc, bool releaseLocals) {
    ScriptArgumentCount = savedArgc;
    // An open with-loop leaves its record on the stack, which could be mistaken for a value;
    // without a real return, the result is taken only when no record is open.
    if (result && !vm->cutShort && (vm->returned || vm->withRecords == 0) &&
        sp < reinterpret_cast<uint8_t*>(vm->frame)) {
        ScriptValue_Free(result);
        *result = VM_LoadValue(sp);  // the stack's reference moves to the result
    }
    JS_FreeTryHooks(vm->frame->handlerRecords);
    vm->frame->handlerRecords = nullptr;
    // The block goes back only after the result has been read from it.
    ReturnStack(vm->stack, vm->stackSize);
    vm->stack = nullptr;
    if (releaseLocals && vm->locals) {
        ReleaseLocals(vm->locals);
        vm->locals = nullptr;
    }
}

void VM_RunFast(VMExec* vm, ScriptValue* result) {
    g_VMActivations++;
    const int32_t savedArgc = ScriptArgumentCount;
    g_VMCurrent = vm;
    // `next` counts instructions while pc counts bytes; the index table links them, so pc 12 looks
    // up entry 3. Code that moves pc and lets the run go on must set `next` too.
    vm->next = vm->indices[vm->pc / 4];
    uint8_t* sp = vm->sp;
    for (;;) {
        while (vm->pc < vm->codeLength) {
            const int32_t at = vm->pc;
            vm->current = at;
            const uint32_t w = VM_Load<uint32_t>(vm->code + at);
            // Both positions advance before the handler runs, so a branch can overwrite them and
            // VM_CallScript can save pc as the return address.
            vm->pc = at + int32_t(VM_InstructionSize(w));
            const VMHandler h = vm->handlers[vm->next++];
            sp = h(w, sp, vm->code + at + 4, vm);
            // Checking after each instruction gives the next handler the full headroom for its
            // pushes.
            if (sp - vm->stack < VM_STACK_HEADROOM) sp = VM_GrowStack(sp, vm);
        }
        if (vm->callDepth <= 0) break;
        // A called script ran off its end: it returns real 0.
        sp = VM_PopCallFrame(sp, vm);
        sp = VM_PushReal(sp, 0);
        vm->next = vm->indices[vm->pc / 4];
    }
    Finish(vm, sp, result, savedArgc, !vm->localsSupplied);
}

// The slower loop, which decodes each word through VM_HandlerTable and so does not depend on
// `next`. Words patched into the code are picked up because each one is read afresh.
void VM_Run(VMExec* vm, ScriptValue* result, bool release) {
    g_VMActivations++;
    const int32_t savedArgc = ScriptArgumentCount;
    g_VMCurrent = vm;
    uint8_t* sp = vm->sp;
    static int32_t s_Counted = 0;
    for (;;) {
        while (vm->pc < vm->codeLength) {
            const int32_t at = vm->pc;
            vm->current = at;
            uint32_t w = VM_Load<uint32_t>(vm->code + at);
            vm->pc = at + 4;
            if (g_Debugger.connected) {
                // The clock is read once in 20,001 instructions, counted across all activations,
                // and the link is serviced if over half a second has passed.
                if (++s_Counted > 20000) {
                    s_Counted = 0;
                    const int64_t now = Timing_NowMicros();
                    if (now - g_Debugger.lastServiceMicros > 500000) Service_Do(g_DebuggerServices.updateFrame);
                }
                bool stop = false;
                if (g_Debugger.stepMode >= 0 && vm->codeObject) {
                    int32_t line = -1;
                    if (vm->source) {
                        const VMLineEntry* entry = DebugInfo_FindLineEntry(vm->lineTable, vm->lineWords, at);
                        line = DebugInfo_GetLineNumber(entry, vm->source, nullptr);
                    }
                    const bool otherCode = vm->codeObject != g_Debugger.stepCode;
                    if (otherCode || line != g_Debugger.stepLine) {
                        if (g_Debugger.stepMode == DEBUG_STEP_INTO) stop = true;
                        else if (g_Debugger.stepMode == DEBUG_STEP_OUT)
                            stop = vm->callDepth <= g_Debugger.stepDepth && otherCode;
                        else
                            stop = vm->callDepth <= g_Debugger.stepDepth;
                    }
                }
                if (stop || g_Debugger.breakRequested) {
                    // Only the fetched copy is replaced; the bytecode itself stays unchanged.
                    w = VM_STEP_BREAK_WORD;
                    g_Debugger.breakRequested = false;
                    g_Debugger.stepMode = DEBUG_STEP_NONE;
                }
            }
            // Added after the possible swap, so that pc follows the word that really runs.
            vm->pc += int32_t(VM_WordOperandSize(w));
            sp = VM_HandlerTable[VM_HandlerIndex(w)](w, sp, vm->code + at + 4, vm);
            g_VMCurrent = vm;
            if (sp - vm->stack < VM_STACK_HEADROOM) sp = VM_GrowStack(sp, vm);
        }
        if (vm->callDepth <= 0) break;
        sp = VM_PopCallFrame(sp, vm);
        sp = VM_PushReal(sp, 0);
    }
    // The opposite test from VM_RunFast: here supplied locals are released, and only on request.
    Finish(vm, sp, result, savedArgc, release && vm->localsSupplied);
}

// Whether one more frame with locals of its own would pass the locals'
// ceiling; the activations are walked only once this one's frames alone
// could.
static bool LocalsWouldOverflow(const VMExec* vm) {
    const int64_t perFrame = int64_t(g_VMLocalCount > 0 ? g_VMLocalCount : 1) * int64_t(sizeof(ScriptValue));
    // A quick test: while each of the VM_MAX_NESTING possible activations stays within an equal
    // share, the total cannot pass the ceiling.
    if ((int64_t(vm->callDepth) + 1) * perFrame <= VM_MAX_LOCALS_BYTES / VM_MAX_NESTING) return false;
    int64_t frames = 1;
    for (const VMExec* a = vm; a; a = a->outer) frames += a->callDepth;
    return frames * perFrame > VM_MAX_LOCALS_BYTES;
}

// Enters the script and returns; the running loop then executes it. Expects `argc` values at sp,
// the first one lowest.
uint8_t* VM_CallScript(CScript* script, int argc, uint8_t* sp, VMExec* vm, VXObjectBase* locals,
                       VXObjectBase* argumentsObject) {
    if (!script) {
        Error_RuntimeVM(vm, "call to non-existent script\n");
        return sp;
    }
    if (!script->code && g_GameRunsBytecode) script->Prepare();
    CCode* code = script->code;
    if (code && !code->vm && g_GameRunsBytecode) Service_Do(g_BytecodeServices.bind, code);
    if (!code || !code->vm) {
        // A script without bytecode acts like an empty one: its arguments are freed and real 0
        // takes their place.
        for (int i = 0; i < argc; i++) {
            ScriptValue v = VM_LoadValue(sp + 16 * i);
            ScriptValue_Free(&v);
        }
        sp += int64_t(argc) * 16;
        return VM_PushReal(sp, 0);
    }
    if (Tracing()) g_DebugConsole.Output("script call = %s\n", script->name ? script->name : "");
    if (!locals && LocalsWouldOverflow(vm)) {
        ShowStackOverflow(vm->name);
        VM_EndRun(vm);
        return sp;
    }
    // The extra 16 bytes cover the alignment shift below, which is at most 15. This comes before
    // any frame address is taken, since the block may move.
    sp = VM_GrowStack(sp, vm, kVMFrameBytes + 16 + VM_STACK_HEADROOM);
    if (sp - vm->stack < kVMFrameBytes + 16) return sp;  // it could not grow: the activation is ending
    // Smaller elements below the arguments (an int pushed before the call)
    // leave them off the 16-byte grid: they move down onto it, so that the
    // arguments and the frame are read in place as whole records.
    const int32_t shift = int32_t(reinterpret_cast<uintptr_t>(sp) & 15);
    // An sp ending in hex c gives a shift of 12. The ranges can overlap, hence memmove, and
    // argsShift lets LeaveFrame add the 12 bytes back.
    if (shift != 0) {
        std::memmove(sp - shift, sp, size_t(argc) * 16);
        sp -= shift;
    }
    ScriptValue* callerArgs = ScriptArgumentValues;
    const bool callerArgsInside = reinterpret_cast<uint8_t*>(callerArgs) >= vm->stack &&
                                  reinterpret_cast<uint8_t*>(callerArgs) <= VM_StackTop(vm);
    ScriptArgumentValues = reinterpret_cast<ScriptValue*>(sp);

    sp -= kVMFrameBytes;
    auto* f = reinterpret_cast<VMCallFrame*>(sp);
    f->returnPC = vm->pc;
    f->callerArgCount = ScriptArgumentCount;
    f->callerFrame = Distance(vm, vm->frame);
    f->self = vm->self;
    f->other = vm->other;
    f->argumentsObject = argumentsObject;
    // The non-null buffer marks this as a frame that LeaveFrame can pop.
    f->buffer = vm->buffer;
    f->lineTable = vm->lineTable;
    f->lineWords = vm->lineWords;
    f->source = vm->source;
    f->name = vm->name;
    f->handlerRecords = nullptr;
    f->localsSupplied = vm->localsSupplied;
    f->locals = vm->locals;
    f->codeObject = vm->codeObject;
    // Kept as a distance because the stack may move during the call; -1 makes LeaveFrame set the
    // pointer to null.
    f->callerArgs = callerArgsInside ? Distance(vm, callerArgs) : -1;
    f->argsShift = shift;
    vm->frame = f;

    // The caller's fields must all be saved in the frame before this overwrites them.
    UseCode(vm, code);
    vm->pc = code->vm_entry;
    vm->next = vm->indices[vm->pc / 4];
    // LeaveFrame reads this count to free the arguments and find the stack position above them.
    ScriptArgumentCount = argc;
    vm->localsSupplied = locals ? 1 : 0;
    vm->locals = locals ? locals : NewLocals(g_VMLocalCount);
    PutArgumentsObject(vm->locals, argumentsObject);
    vm->callDepth++;
    Profile_Begin(PROFILE_KIND_CODE, uint32_t(code->code_id));  // closed by LeaveFrame
    return sp;
}
