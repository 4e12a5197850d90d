/*
 * Turns bytecode into text for a console. VM_Disassemble walks a body by feeding each returned
 * offset back into VM_PrintInstruction, which prints the raw bytes, the mnemonic with its type
 * suffixes, and then an operand or a branch target. Operand values go through PrintOperand, which
 * picks the format from the word's first type and looks up names for built-in calls, variables and
 * strings. The code is only read, never changed.
 */
#include "Code/VM_Disassemble.h"

#include <cstring>

#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/VM_Debugger.h"
#include "Code/VM_Instruction.h"
#include "Code/VM_Internal.h"
#include "Variable/VariableNames.h"

namespace {

constexpr int kMnemonicColumn = 36;
constexpr int kOperandColumn = 46;
constexpr int kOffsetColumns = 11;   // "%08x : "

// Copies the bytes because an 8-byte operand may start at an offset that is only a multiple of 4.
template <class T>
T ReadOperand(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void PrintOperand(const char* codeName, uint32_t word, const uint8_t* at, tagIConsole* console) {
    switch (VM_T1(word)) {
    case VM_TYPE_DOUBLE: console->Output("%f", ReadOperand<double>(at)); break;
    case VM_TYPE_FLOAT: console->Output("%f", double(ReadOperand<float>(at))); break;
    case VM_TYPE_INT: {
        int32_t id = ReadOperand<int32_t>(at);
        // An id in the built-in range is shown by name only on a call; the same number in another
        // instruction is plain data. Script and extension ids stay numbers.
        if (VM_TopByte(word) == VM_OP_CALL && id >= 0 && id < VM_CALL_SCRIPT_BASE && id < BuiltinCount)
            console->Output("%s", BuiltinTable[id].name);
        else
            console->Output("%d", id);
        break;
    }
    case VM_TYPE_LONG: console->Output("%lld", static_cast<long long>(ReadOperand<int64_t>(at))); break;
    case VM_TYPE_BOOL: console->Output("%s", ReadOperand<uint32_t>(at) == 1 ? "true" : "false"); break;
    case VM_TYPE_VAR: {
        uint32_t ref = ReadOperand<uint32_t>(at);
        // Without this flag the reference holds no usable name selector, so no lookup is tried.
        if (ref & VM_REF_SCOPE_IMMEDIATE) {
            int32_t selector = VM_Immediate(word) + ((ref & VM_REF_INSTANCE_OFFSET) ? VM_SCOPE_INSTANCE_BASE : 0);
            const char* name = Variable_GetName(codeName, selector, int32_t(ref & VM_REF_ID_MASK));
            console->Output("$%s$", name ? name : "unknown");
        } else {
            console->Output("$unknown$");
        }
        break;
    }
    case VM_TYPE_STRING:
    case VM_TYPE_DSTRING: {
        uint32_t index = ReadOperand<uint32_t>(at);
        // The two string types index different tables: the game's strings, or those of the running
        // watch expression.
        const char* text =
            VM_T1(word) == VM_TYPE_STRING ? VM_String(int32_t(index)) : Debugger_WatchString(int32_t(index));
        console->Output("\"%s\"", text ? text : "");
        break;
    }
    case VM_TYPE_IMMEDIATE: console->Output("%d", VM_Immediate(word)); break;
    default: break;
    }
}

}  // namespace

int32_t VM_PrintInstruction(const char* codeName, const uint8_t* code, int32_t length, int32_t offset,
                            tagIConsole* console) {
    // Fewer than 4 bytes left cannot hold an instruction word. Returning `length` ends the loop in
    // VM_Disassemble.
    if (offset < 0 || int64_t(offset) + 4 > length) return length;
    uint32_t word = ReadOperand<uint32_t>(code + offset);
    int32_t size = int32_t(VM_InstructionSize(word));
    bool whole = int64_t(offset) + size <= length;
    int32_t shown = whole ? size : length - offset;

    console->Output("%08x : ", uint32_t(offset));
    for (int32_t i = 0; i < shown; ++i) console->Output("%02x", code[offset + i]);
    // Each byte takes two digits: 8 bytes end at column 11 + 16 = 27 and get 9 spaces, 12 bytes
    // end at 35 and get one.
    for (int column = kOffsetColumns + 2 * shown; column < kMnemonicColumn; ++column) console->Output(" ");

    uint32_t top = VM_TopByte(word);
    const char* mnemonic = VM_OpcodeName(top);
    console->Output("%s", mnemonic);
    int column = kMnemonicColumn + int(std::strlen(mnemonic));
    // Every suffix takes two columns, whatever its length.
    if ((top & 0xA0) == 0x80) {
        console->Output("%s", VM_TypeSuffix(VM_T1(word)));
        column += 2;
    } else if ((top & 0xA0) == 0) {
        console->Output("%s%s", VM_TypeSuffix(VM_T1(word)), VM_TypeSuffix(VM_T2(word)));
        column += 4;
    }
    for (; column < kOperandColumn; ++column) console->Output(" ");

    if (VM_HasOperandBit(word)) {
        if (whole) PrintOperand(codeName, word, code + offset + 4, console);
    } else if (VM_IsBranchForm(word)) {
        console->Output("0x%08x", uint32_t(VM_BranchTarget(word, offset)));
    }
    console->Output("\n");
    // For an instruction that is cut off, `shown` is the rest of the code, so this equals
    // `length`.
    return offset + shown;
}

void VM_Disassemble(const char* codeName, const uint8_t* code, int32_t length, tagIConsole* console) {
    for (int32_t offset = 0; offset < length;) offset = VM_PrintInstruction(codeName, code, length, offset, console);
}
