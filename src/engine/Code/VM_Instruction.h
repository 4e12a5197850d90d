#pragma once
// The bytecode instruction format: one 32-bit little-endian word per
// instruction, optionally followed by an operand whose size its first type
// nibble gives. The interpreter, the disassembler, the loaders' checks and
// the debugger all decode words through these helpers and tables.
//
// Word layout:
//   bits  0-15  immediate (signed): argument count, scope selector, small
//               constant, sub-code; bits 8-11 the mode of the operators and
//               the comparison kind of set
//   bits 16-19  type T1          bits 20-23  type T2
//   bits 24-28  handler index    bit 29  branch form (bits 0-22: signed
//               word offset from the branch itself; bit 23 a flag)
//   bit  30     an operand follows (size by T1)
//   bit  31     single-type form (only T1 is meaningful)

#include <cstdint>

// Type nibbles (T1, T2).
enum : uint32_t {
    VM_TYPE_DOUBLE = 0,
    VM_TYPE_FLOAT = 1,
    VM_TYPE_INT = 2,
    VM_TYPE_LONG = 3,
    VM_TYPE_BOOL = 4,
    VM_TYPE_VAR = 5,       // a whole ScriptValue; as an operand, a variable reference
    VM_TYPE_STRING = 6,    // a game-data string index; on the stack, a SharedString*
    VM_TYPE_DSTRING = 7,   // a string of the running watch expression's table
    VM_TYPE_DELETE = 8,    // pop only: delete the variable
    VM_TYPE_DECLARE = 9,   // pop only: declare a local
    VM_TYPE_IMMEDIATE = 15 // no operand; push pushes the immediate as int32
};

// Handler indices (bits 24-28).
enum : uint32_t {
    VM_H_PUSH = 0,
    VM_H_PUSH_LOCAL = 1,
    VM_H_PUSH_GLOBAL = 2,
    VM_H_PUSH_BUILTIN = 3,
    VM_H_PUSH_IMMEDIATE = 4,
    VM_H_POP = 5,
    VM_H_DUP = 6,
    VM_H_CONV = 7,
    VM_H_MUL = 8,
    VM_H_DIV = 9,
    VM_H_REM = 10,
    VM_H_MOD = 11,
    VM_H_ADD = 12,
    VM_H_SUB = 13,
    VM_H_AND = 14,
    VM_H_OR = 15,
    VM_H_XOR = 16,
    VM_H_NEG = 17,
    VM_H_NOT = 18,
    VM_H_SHL = 19,
    VM_H_SHR = 20,
    VM_H_SET = 21,
    VM_H_B = 22,
    VM_H_BT = 23,
    VM_H_BF = 24,
    VM_H_CALL = 25,
    VM_H_PUSHENV = 26,
    VM_H_POPENV = 27,
    VM_H_RET = 28,
    VM_H_EXIT = 29,
    VM_H_POPZ = 30,
    VM_H_BREAK = 31,
    VM_HANDLER_COUNT = 32
};

// Top bytes (the whole top byte names the instruction).
enum : uint32_t {
    VM_OP_PUSH = 0xC0,
    VM_OP_PUSHV = 0x80,
    VM_OP_PUSH_LOCAL = 0xC1,
    VM_OP_PUSH_GLOBAL = 0xC2,
    VM_OP_PUSH_BUILTIN = 0xC3,
    VM_OP_PUSH_IMMEDIATE = 0x84,
    VM_OP_POP = 0x45,
    VM_OP_POPV = 0x05,
    VM_OP_DUP = 0x86,
    VM_OP_CONV = 0x07,
    VM_OP_MUL = 0x08,
    VM_OP_DIV = 0x09,
    VM_OP_REM = 0x0A,
    VM_OP_MOD = 0x0B,
    VM_OP_ADD = 0x0C,
    VM_OP_SUB = 0x0D,
    VM_OP_AND = 0x0E,
    VM_OP_OR = 0x0F,
    VM_OP_XOR = 0x10,
    VM_OP_NEG = 0x11,
    VM_OP_NOT = 0x12,
    VM_OP_SHL = 0x13,
    VM_OP_SHR = 0x14,
    VM_OP_SET = 0x15,
    VM_OP_B = 0xB6,
    VM_OP_BT = 0xB7,
    VM_OP_BF = 0xB8,
    VM_OP_CALL = 0xD9,   // callable id operand
    VM_OP_CALLV = 0x99,  // function value on the stack
    VM_OP_PUSHENV = 0xBA,
    VM_OP_POPENV = 0xBB,
    VM_OP_RET = 0x9C,
    VM_OP_EXIT = 0x9D,
    VM_OP_POPZ = 0x9E,
    VM_OP_BREAK = 0xFF
};

// Word bits.
constexpr uint32_t VM_BIT_BRANCH = 1u << 29;
constexpr uint32_t VM_BIT_OPERAND = 1u << 30;
constexpr uint32_t VM_BIT_SINGLE_TYPE = 1u << 31;
constexpr uint32_t VM_BIT_BRANCH_FLAG = 1u << 23;  // pushenv: the target is an object value
constexpr uint32_t VM_BIT_SHR_UNSIGNED = 1u << 15;

// The word the debugger writes over an instruction (break, sub-code 0,
// T1 = 15, no operand), and the one dispatched in place of the fetched word
// when a step ends.
constexpr uint32_t VM_BREAKPOINT_WORD = 0xFFFF0000u;
constexpr uint32_t VM_STEP_BREAK_WORD = 0xFF0F0000u;
// popenv whose bits 16-23 are 0xF0 leaves the with-loop without a jump.
constexpr uint32_t VM_POPENV_BREAK_BITS = 0xF0;

// break sub-codes.
constexpr int32_t VM_BREAK_DEBUGGER = 0;
constexpr int32_t VM_BREAK_ARRAY_INDEX = -1;

// set comparison kinds (bits 8-11) of the typed rules.
enum : uint32_t { VM_CMP_LT = 1, VM_CMP_LE = 2, VM_CMP_EQ = 3, VM_CMP_NE = 4, VM_CMP_GE = 5, VM_CMP_GT = 6 };

// Variable reference operand bits.
constexpr uint32_t VM_REF_ID_MASK = 0x0FFFFFFFu;
constexpr uint32_t VM_REF_NOT_CONFIGURABLE = 1u << 28;  // pop.i.v: the stored value loses flag 2
constexpr uint32_t VM_REF_SCOPE_IMMEDIATE = 1u << 29;   // the selector is the immediate, else popped
constexpr uint32_t VM_REF_INSTANCE_OFFSET = 1u << 30;   // 100000 is added to the selector
constexpr uint32_t VM_REF_WHOLE = 1u << 31;             // no array index popped

// Scope selectors.
enum : int32_t {
    VM_SCOPE_SELF = -1,
    VM_SCOPE_OTHER = -2,
    VM_SCOPE_ALL = -3,
    VM_SCOPE_NOONE = -4,
    VM_SCOPE_GLOBAL = -5,
    VM_SCOPE_BUILTIN = -6,   // global when declared globalvar, else self
    VM_SCOPE_LOCAL = -7,
    VM_SCOPE_LOCAL_SELF = -8,
    VM_SCOPE_OBJECT = -9,    // object mode: the object value on the stack
    VM_SCOPE_CONTAINER = -10,
    VM_SCOPE_GLOBAL_CHAIN = -11,
    VM_SCOPE_LOCAL_CHAIN = -12,
    VM_SCOPE_ARGUMENT = -13,
    VM_SCOPE_UNSET = -14,
    VM_SCOPE_INSTANCE_BASE = 100000
};

// Callable ids of call operands.
constexpr int32_t VM_CALL_SCRIPT_BASE = 100000;
constexpr int32_t VM_CALL_SCRIPT_EXECUTE = 499999;
constexpr int32_t VM_CALL_EXTENSION_BASE = 500000;

// Field extraction.
inline uint32_t VM_TopByte(uint32_t w) { return w >> 24; }
inline uint32_t VM_HandlerIndex(uint32_t w) { return (w >> 24) & 0x1F; }
inline uint32_t VM_T1(uint32_t w) { return (w >> 16) & 0xF; }
inline uint32_t VM_T2(uint32_t w) { return (w >> 20) & 0xF; }
inline uint32_t VM_TypeByte(uint32_t w) { return (w >> 16) & 0xFF; }  // bits 16-23
inline int32_t VM_Immediate(uint32_t w) { return static_cast<int16_t>(w & 0xFFFF); }
inline uint32_t VM_Mode(uint32_t w) { return (w >> 8) & 0xF; }
inline bool VM_HasOperandBit(uint32_t w) { return (w & VM_BIT_OPERAND) != 0; }
inline bool VM_IsBranchForm(uint32_t w) { return (w & VM_BIT_BRANCH) != 0; }
inline bool VM_IsSingleType(uint32_t w) { return (w & VM_BIT_SINGLE_TYPE) != 0; }
// Signed word offset of a branch form (bits 0-22).
inline int32_t VM_BranchOffset(uint32_t w) { return static_cast<int32_t>(w << 9) >> 9; }
inline int64_t VM_BranchTarget(uint32_t w, int64_t at) { return at + 4 * static_cast<int64_t>(VM_BranchOffset(w)); }

// Bytes of the operand that a type describes (0 from 8 up).
inline uint32_t VM_OperandSize(uint32_t type) {
    static constexpr uint8_t sizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return sizes[type & 0xF];
}

// Bytes a stack element of that type takes (0 above 6).
inline uint32_t VM_StackElementSize(uint32_t type) {
    static constexpr uint8_t sizes[16] = {8, 4, 4, 8, 4, 16, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return sizes[type & 0xF];
}

// Operand bytes that follow the word, and the whole instruction's length.
inline uint32_t VM_WordOperandSize(uint32_t w) { return VM_HasOperandBit(w) ? VM_OperandSize(VM_T1(w)) : 0; }
inline uint32_t VM_InstructionSize(uint32_t w) { return 4 + VM_WordOperandSize(w); }

// A break that stops in the debugger: only the debugger's own words, set
// while the game runs over an instruction they stand for, may be one.
inline bool VM_IsDebuggerBreak(uint32_t w) { return w >= 0xFF000000u && VM_Immediate(w) == VM_BREAK_DEBUGGER; }

// Mnemonic of a top byte ("unknown" when unlisted), suffix of a type
// nibble ("" when it has none).
const char* VM_OpcodeName(uint32_t topByte);
const char* VM_TypeSuffix(uint32_t type);

// One row of the opcode table.
struct VMOpcodeInfo {
    uint8_t top;
    const char* mnemonic;
    uint8_t handler;
};
extern const VMOpcodeInfo VM_OpcodeTable[];
extern const int VM_OpcodeCount;
