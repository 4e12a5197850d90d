/*
 * Ties each instruction's top byte to its mnemonic and handler index, and turns top bytes and type
 * nibbles back into text. Both name functions return static strings, which the caller must not
 * free, and both mask their argument, so no input reads outside a table.
 */
#include "Code/VM_Instruction.h"

// Top bytes may share a handler: push (0xC0) and pushv (0x80) differ in the operand bit, yet their
// low five bits both give handler index 0.
const VMOpcodeInfo VM_OpcodeTable[] = {
    {VM_OP_PUSH, "push", VM_H_PUSH},
    {VM_OP_PUSHV, "pushv", VM_H_PUSH},
    {VM_OP_PUSH_LOCAL, "push.l", VM_H_PUSH_LOCAL},
    {VM_OP_PUSH_GLOBAL, "push.g", VM_H_PUSH_GLOBAL},
    {VM_OP_PUSH_BUILTIN, "push.b", VM_H_PUSH_BUILTIN},
    {VM_OP_PUSH_IMMEDIATE, "push.i", VM_H_PUSH_IMMEDIATE},
    {VM_OP_POP, "pop", VM_H_POP},
    {VM_OP_POPV, "popv", VM_H_POP},
    {VM_OP_DUP, "dup", VM_H_DUP},
    {VM_OP_CONV, "conv", VM_H_CONV},
    {VM_OP_MUL, "mul", VM_H_MUL},
    {VM_OP_DIV, "div", VM_H_DIV},
    {VM_OP_REM, "rem", VM_H_REM},
    {VM_OP_MOD, "mod", VM_H_MOD},
    {VM_OP_ADD, "add", VM_H_ADD},
    {VM_OP_SUB, "sub", VM_H_SUB},
    {VM_OP_AND, "and", VM_H_AND},
    {VM_OP_OR, "or", VM_H_OR},
    {VM_OP_XOR, "xor", VM_H_XOR},
    {VM_OP_NEG, "neg", VM_H_NEG},
    {VM_OP_NOT, "not", VM_H_NOT},
    {VM_OP_SHL, "shl", VM_H_SHL},
    {VM_OP_SHR, "shr", VM_H_SHR},
    {VM_OP_SET, "set", VM_H_SET},
    {VM_OP_B, "b", VM_H_B},
    {VM_OP_BT, "bt", VM_H_BT},
    {VM_OP_BF, "bf", VM_H_BF},
    {VM_OP_CALL, "call", VM_H_CALL},
    {VM_OP_CALLV, "call", VM_H_CALL},
    {VM_OP_PUSHENV, "pushenv", VM_H_PUSHENV},
    {VM_OP_POPENV, "popenv", VM_H_POPENV},
    {VM_OP_RET, "ret", VM_H_RET},
    {VM_OP_EXIT, "exit", VM_H_EXIT},
    {VM_OP_POPZ, "popz", VM_H_POPZ},
    {VM_OP_BREAK, "break", VM_H_BREAK},
};
const int VM_OpcodeCount = sizeof(VM_OpcodeTable) / sizeof(VM_OpcodeTable[0]);

const char* VM_OpcodeName(uint32_t topByte) {
    // Indexed once: the disassembler asks for every instruction.
    static const char* const* names = [] {
        static const char* byTop[256];
        // Filled before the rows go in, so that a byte without a row reads "unknown" and not null.
        for (auto& n : byTop) n = "unknown";
        for (int i = 0; i < VM_OpcodeCount; i++) byTop[VM_OpcodeTable[i].top] = VM_OpcodeTable[i].mnemonic;
        return byTop;
    }();
    return names[topByte & 0xFF];
}

const char* VM_TypeSuffix(uint32_t type) {
    // Sixteen entries cover the whole four-bit mask; nibbles 8 to 14 give an empty suffix.
    static const char* const suffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                             "", "", "", "", "", "", "", ".e"};
    return suffixes[type & 0xF];
}
