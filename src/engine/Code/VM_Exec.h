#pragma once
// The bytecode interpreter: one activation runs one code object for one
// instance on its own growing stack. Script calls made by the bytecode stay
// inside the activation as frames on that stack; a built-in that runs code
// again starts a nested activation.

#include <cstdint>

#include "Code/ScriptValue.h"
#include "Code/VMBuffer.h"

class CCode;
class CInstance;
class CScript;
class VXObjectBase;
struct VMLineEntry;

// Pushed by a script call directly below the callee's arguments: the
// caller's state. Positions are distances from the top end of the stack
// block, so they stay valid when the stack grows.
struct VMCallFrame {
    int32_t returnPC;
    int32_t callerArgCount;
    int64_t callerFrame;  // -1: none
    CInstance* self;
    CInstance* other;
    VXObjectBase* argumentsObject;
    VMBuffer* buffer;  // null: the activation's own frame
    const VMLineEntry* lineTable;
    int32_t lineWords;
    int32_t localsSupplied;
    const char* source;
    const char* name;
    void* handlerRecords;
    VXObjectBase* locals;
    int64_t callerArgs;  // -1: not in this stack
    CCode* codeObject;
    int32_t argsShift;   // bytes the arguments were moved down to align them
};

// The run context of one activation.
struct VMExec {
    VMExec* inner;
    VMExec* outer;
    uint8_t* stack;  // the block; the stack grows down from its top end
    int32_t localsSupplied;
    VXObjectBase* locals;
    CInstance* self;
    CInstance* other;
    uint8_t* code;
    VMCallFrame* frame;
    VMBuffer* buffer;
    const char* name;
    const VMLineEntry* lineTable;
    int32_t lineWords;
    const char* source;
    int32_t stackSize;
    int32_t pc;
    int32_t next;
    int32_t callDepth;
    int32_t codeLength;
    int32_t current;
    VMHandler* handlers;
    int32_t* indices;
    CCode* codeObject;
    uint8_t* sp;  // kept by the loops so that errors and stack growth see it
    bool cutShort;  // ended by VM_EndRun: the run yields no result
    // The result of code that ends without ret is the value on top of its
    // stack; with a with-loop's record on the stack of the activation's
    // own code (counted here) the top may be that record, no value.
    bool returned;
    int32_t withRecords;
};

constexpr int32_t VM_STACK_STEP = 16384;
constexpr int32_t VM_STACK_HEADROOM = 1024;
// Nested activations deeper than this end with the stack-overflow box.
constexpr int32_t VM_MAX_NESTING = 200;
// A stack that would grow past this ends its activation the same way.
constexpr int32_t VM_MAX_STACK = 8 * 1024 * 1024;
// So does a script call past this many bytes of frames' locals in all the
// activations: each frame's locals live beside the stack, and a game's
// local count (up to 65,535 slots a frame) times a runaway recursion's
// depth would fill the memory long before the stack were full.
constexpr int64_t VM_MAX_LOCALS_BYTES = int64_t(64) << 20;

// Engine-wide interpreter state (main thread only).
extern VMExec* g_VMCurrent;
extern bool g_VMTrace;        // "-trace": "script = ..." and "script call = ..." lines
extern bool g_VMDisassemble;  // no option sets it
extern int64_t g_VMActivations;
extern int64_t g_VMFramesPopped;
extern uint32_t g_VMBranchCount;
// Pumps the window messages every 4,096th branch.
extern void (*g_VMMessagePump)();
// Locals of an activation that brings none: slots of the game data's local count.
extern int32_t g_VMLocalCount;
// The string list .s operands index when set (tests); else the game data's.
extern const char* const* g_VMStrings;
extern int32_t g_VMStringCount;

// Runs a code object's bytecode to its end; the top stack value, when
// there is one, goes into result. `args` are copied bytewise.
void VM_ExecuteCode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, VXObjectBase* locals,
                    int argc, ScriptValue* args, VXObjectBase* argumentsObject);
void VM_RunFast(VMExec* vm, ScriptValue* result);
void VM_Run(VMExec* vm, ScriptValue* result, bool release);
uint8_t* VM_CallScript(CScript* script, int argc, uint8_t* sp, VMExec* vm, VXObjectBase* locals,
                       VXObjectBase* argumentsObject);
uint8_t* VM_PopCallFrame(uint8_t* sp, VMExec* vm);
// Ends the activation before its code's end (an error while errors are
// suppressed, a stack that may grow no further): every script frame is
// left as a return leaves it, the callee's locals and arguments released,
// and the run yields no result (the stack then holds no value of its).
void VM_EndRun(VMExec* vm);
uint8_t* VM_GrowStack(uint8_t* sp, VMExec* vm, int32_t need = VM_STACK_HEADROOM);
void Error_RuntimeVM(VMExec* vm, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Handlers (the fixed table and the prepared fast paths).
uint8_t* VM_Push(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoPushLocal(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoPushGlobal(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoPushBuiltin(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoPushImmediate(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_Pop(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoPopLocal(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoDup(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoConv(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoConvIntToVar(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoMul(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoDiv(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoRem(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoMod(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoAdd(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoSub(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoAnd(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoOr(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoXor(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoNeg(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoNot(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoShl(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoShr(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoSet(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoBranch(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoBranchTrue(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoBranchFalse(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoCall(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoCallBuiltin(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoCallScript(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoPushEnv(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoPopEnv(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoRet(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoExit(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoPopNull(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);
uint8_t* VM_DoBreak(uint32_t w, uint8_t* sp, const uint8_t* op, VMExec* vm);

// A typed element made a whole value: .d .f .i .l Real, .b Bool, .v itself,
// .s String (the reference moves), 9 Undefined. Returns the position just
// above the element.
uint8_t* VM_ElementToValue(uint8_t* sp, uint32_t type, ScriptValue* out);
