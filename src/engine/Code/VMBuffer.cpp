/*
 * Checks a body of bytecode, finds the names in it, and builds the tables the interpreter
 * dispatches through. All three walk the code from offset 0, adding the size of each instruction
 * to reach the next. VMBuffer_Check bounds every step and belongs before Prepare, which trusts the
 * sizes it reads. VMBuffer_FindReferences has bounds of its own and needs no earlier check.
 */
#include "Code/VMBuffer.h"

#include <cstdio>
#include <vector>

#include "Code/DebugHandles.h"
#include "Code/VM_Exec.h"
#include "Code/VM_Instruction.h"
#include "Code/VM_StackCheck.h"
#include "Platform/LittleEndian.h"
#include "Platform/MemoryManager.h"

VMBuffer::VMBuffer(uint8_t* codeBytes, int32_t codeLength, bool owns)
    : length(codeLength), code(codeBytes), m_owns(owns) {}

VMBuffer::~VMBuffer() {
    // Handles to this buffer are dropped while its tables and code still exist.
    DebugHandle_ForgetCode(this);
    MemFree(handlers);
    MemFree(indices);
    // Owned code must come from new[], unlike the two tables, which come from the memory manager.
    if (m_owns) delete[] code;
}

// Picks a specialised handler where the word, or the callable id behind it, already settles the
// case, and otherwise the table's general one. A call without a readable operand also gets the
// general handler.
static VMHandler ChooseHandler(uint32_t w, const uint8_t* operand) {
    const uint32_t index = VM_HandlerIndex(w);
    if (index == VM_H_POP && VM_T1(w) == VM_TYPE_VAR && VM_T2(w) == VM_TYPE_VAR && VM_Immediate(w) == VM_SCOPE_LOCAL &&
        VM_HasOperandBit(w))
        return VM_DoPopLocal;
    if (index == VM_H_CONV && VM_Mode(w) == 0 && VM_TypeByte(w) == 0x52) return VM_DoConvIntToVar;
    if (index == VM_H_CALL && VM_T1(w) == VM_TYPE_INT && operand) {
        const int32_t id = int32_t(LittleEndian_Read32(operand));
        if (id < VM_CALL_SCRIPT_BASE) return VM_DoCallBuiltin;
        if (id < VM_CALL_SCRIPT_EXECUTE) return VM_DoCallScript;
        return VM_HandlerTable[VM_H_CALL];
    }
    return VM_HandlerTable[index];
}

// Runs once per buffer. The choice between built-in and script calls is fixed here from the
// operand, so callable ids must be in their final form before the first call.
void VMBuffer::Prepare() {
    if (handlers) return;
    // Instructions differ in size, so a first pass counts them. Sizes 4, 8 and 4 make a length of
    // 16 and a count of 3, hence 4 handler slots and 5 index slots.
    int32_t count = 0;
    for (int32_t at = 0; at < length; count++)
        at += int32_t(VM_InstructionSize(LittleEndian_Read32(code + at)));
    handlers = static_cast<VMHandler*>(MemAlloc(sizeof(VMHandler) * (count + 1)));
    indices = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * (length / 4 + 1)));
    int32_t number = 0;
    for (int32_t at = 0; at < length; number++) {
        const uint32_t w = LittleEndian_Read32(code + at);
        const uint32_t size = VM_InstructionSize(w);
        // In that example words 0, 1 and 3 get the numbers 0, 1 and 2; word 2 is an operand and
        // gets none.
        indices[at / 4] = number;
        // A call's operand lies inside the body once the check passed.
        handlers[number] = ChooseHandler(w, size > 4 && at + 8 <= length ? code + at + 4 : nullptr);
        at += int32_t(size);
    }
}

namespace {

// Returns false in every case, so a check can report and leave in one statement; error may be
// null.
bool Fail(std::string* error, int32_t at, const char* what, long long value) {
    if (error) {
        char text[160];
        std::snprintf(text, sizeof text, "at offset %d: %s (%lld)", at, what, value);
        *error = text;
    }
    return false;
}

// A count of 0 refuses every index, while a negative count accepts even a negative index.
bool Inside(int32_t index, int32_t count) { return count < 0 || (index >= 0 && index < count); }

// An instruction with an operand (not a branch) that holds a callable id,
// or a variable reference that the variable table patches.
bool NamesCallable(uint32_t w) { return VM_HandlerIndex(w) == VM_H_CALL && VM_T1(w) == VM_TYPE_INT; }
bool NamesVariable(uint32_t w, uint32_t size) {
    const uint32_t index = VM_HandlerIndex(w);
    const bool ref = (index == VM_H_PUSH && VM_T1(w) == VM_TYPE_VAR) || index == VM_H_POP ||
                     index == VM_H_PUSH_LOCAL || index == VM_H_PUSH_GLOBAL;
    // The built-in push is known by its top byte alone; both callers have already made sure that
    // an operand follows.
    return (ref && size == 8) || VM_TopByte(w) == VM_OP_PUSH_BUILTIN;
}

}  // namespace

bool VMBuffer_Check(const uint8_t* code, int32_t length, const VMCheckLimits& limits, std::string* error,
                    const std::vector<int32_t>& entries) {
    if (length < 0 || length % 4 != 0) return Fail(error, 0, "code length is not a multiple of 4", length);
    std::vector<bool> starts(size_t(length / 4) + 1, false);
    struct Target {
        int32_t at, target;
    };
    // A forward branch points at code not yet walked, so targets wait here until every instruction
    // start is known.
    std::vector<Target> targets;
    for (int32_t at = 0; at < length;) {
        starts[size_t(at / 4)] = true;
        const uint32_t w = LittleEndian_Read32(code + at);
        const int32_t size = int32_t(VM_InstructionSize(w));
        // The sum is 64-bit so that it cannot overflow near the largest length. At offset 4 of an
        // 8-byte body, an 8-byte instruction would end at 12 and fails.
        if (int64_t(at) + size > length) return Fail(error, at, "operand runs past the end of the code", size);
        const uint8_t* operand = code + at + 4;
        const uint32_t top = VM_TopByte(w);
        const uint32_t index = VM_HandlerIndex(w);
        // Run, it would stand for itself: the break runs the instruction it
        // covers, which would be the same break again.
        if (VM_IsDebuggerBreak(w))
            return Fail(error, at, "a debugger break in the code (the debugger sets its own)", VM_Immediate(w));
        // The handler index alone decides what runs: a branch or with-loop
        // handler jumps by the word's offset field whatever its form, and
        // any other handler reads the operand the word says it has.
        const bool jumps = index == VM_H_B || index == VM_H_BT || index == VM_H_BF || index == VM_H_PUSHENV ||
                           (index == VM_H_POPENV && VM_TypeByte(w) != VM_POPENV_BREAK_BITS);
        if (jumps) {
            targets.push_back({at, int32_t(VM_BranchTarget(w, at))});
        } else if (size > 4) {
            const uint32_t t1 = VM_T1(w);
            const int32_t value = int32_t(LittleEndian_Read32(operand));
            if (t1 == VM_TYPE_STRING && !Inside(value, limits.stringCount))
                return Fail(error, at, "string index outside the string table", value);
            if (t1 == VM_TYPE_DSTRING && !Inside(value, limits.debugStringCount))
                return Fail(error, at, "string index outside the expression's strings", value);
            if (NamesCallable(w)) {
                // Script ids are offset by their base: with 3 scripts, base + 2 passes and base +
                // 3 fails.
                const bool ok = value < VM_CALL_SCRIPT_BASE ? Inside(value, limits.builtinCount)
                                : value < VM_CALL_SCRIPT_EXECUTE
                                    ? Inside(value - VM_CALL_SCRIPT_BASE, limits.scriptCount)
                                    : true;  // script_execute and extension functions check at the call
                if (!ok) return Fail(error, at, "callable id outside its table", value);
            }
            if (NamesVariable(w, uint32_t(size)) && top != VM_OP_PUSH_BUILTIN) {
                // Only the masked bits are the id; the rest of the operand is ignored here. Ids
                // from the instance base up are user variable slots, lower ones built-in
                // variables.
                const int32_t id = int32_t(uint32_t(value) & VM_REF_ID_MASK);
                const bool ok = id >= VM_SCOPE_INSTANCE_BASE ? Inside(id - VM_SCOPE_INSTANCE_BASE, limits.userVarCount)
                                                             : Inside(id, limits.builtinVarCount);
                if (!ok) return Fail(error, at, "variable id outside the variable tables", id);
            }
            if (top == VM_OP_PUSH_BUILTIN && !Inside(int32_t(uint32_t(value) & VM_REF_ID_MASK), limits.builtinVarCount))
                return Fail(error, at, "built-in variable index outside its table", value & VM_REF_ID_MASK);
        }
        at += size;
    }
    for (const Target& t : targets) {
        // A target equal to length is allowed, as a jump to the end. The range tests come first
        // because they keep the index into starts valid.
        if (t.target < 0 || t.target > length || (t.target < length && !starts[size_t(t.target / 4)]))
            return Fail(error, t.at, "branch target is not an instruction of the code", t.target);
    }
    for (int32_t entry : entries) {
        // Unlike a branch target, an entry equal to a nonzero length is refused. The multiple-of-4
        // test matters because entry 6 would otherwise be looked up as word 1.
        const bool ok = entry == 0 || (entry > 0 && entry < length && entry % 4 == 0 && starts[size_t(entry / 4)]);
        if (!ok) return Fail(error, entry, "entry is not an instruction of the code", entry);
    }
    // The stack check comes last, on code whose operands, targets and entries have already passed.
    return !limits.stackShapes || VM_CheckStackShapes(code, length, entries, error);
}

VMReferenceUse VMBuffer_FindReferences(const uint8_t* code, int32_t length) {
    VMReferenceUse use;
    for (int32_t at = 0; at >= 0 && int64_t(at) + 4 <= length;) {
        const uint32_t w = LittleEndian_Read32(code + at);
        const uint32_t size = VM_InstructionSize(w);
        // A cut-off last instruction ends the walk, and what was found before it is still
        // returned.
        if (int64_t(at) + size > length) break;
        if (size > 4 && !VM_IsBranchForm(w)) {
            // A negative offset means nothing found yet, so later matches do not replace the
            // first.
            if (use.firstCall < 0 && NamesCallable(w)) use.firstCall = at;
            if (use.firstVariable < 0 && NamesVariable(w, size)) use.firstVariable = at;
        }
        at += int32_t(size);
    }
    return use;
}
