#pragma once
// Bytecode as text, one instruction per line on a console:
//
//   <offset %08x> : <instruction and operand bytes>   <mnemonic+suffixes> <operand or branch target>
//
// the mnemonic starting at column 36 and the operand at column 46.

#include <cstdint>

struct tagIConsole;

// Prints the instruction at `offset` and returns the offset of the next.
// `codeName` names the code whose local variables the references may
// name. Nothing past `length` is read: an operand cut off by the end of
// the code is printed as far as it goes, without its value.
int32_t VM_PrintInstruction(const char* codeName, const uint8_t* code, int32_t length, int32_t offset,
                            tagIConsole* console);
// Every instruction of a body from offset 0.
void VM_Disassemble(const char* codeName, const uint8_t* code, int32_t length, tagIConsole* console);
