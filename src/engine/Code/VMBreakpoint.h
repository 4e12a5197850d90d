#pragma once
// The interpreter's breakpoint table: 256 entries, each the instruction
// word a breakpoint covers, where it lies, and an optional condition (a
// watch expression the debugger evaluates when the break is reached).
// Armed, the break word VM_BREAKPOINT_WORD stands in the code in place of each
// covered word; the words go back before the debugger inspects or changes
// code.

#include <cstdint>

#include "Code/VM_Instruction.h"

constexpr int VM_BREAKPOINT_COUNT = 256;

struct VMBreakpoint {
    uint32_t savedWord;
    uint32_t* address;        // null when the entry is free
    int32_t conditionLength;
    uint8_t* condition;       // the table's own copy; null without a condition
};

// Nothing when the address has an entry already or all 256 are used; the
// condition bytes are copied.
void VMBreakpoint_Set(uint32_t* address, int32_t conditionLength, const uint8_t* condition);
// The entry of an address, or null.
VMBreakpoint* VMBreakpoint_Find(const uint32_t* address);
void VMBreakpoint_Clear(const uint32_t* address);
void VMBreakpoint_ClearAll();
// Start-up: frees every entry.
void VMBreakpoint_Reset();
// Writes the break word over every covered instruction, in table order.
void VMBreakpoint_ArmAll();
// Puts every saved word back, from the last entry to the first.
void VMBreakpoint_DisarmAll();
// The debugger's requests name an instruction by code handle plus byte
// offset (Code/DebugHandles.h). False, changing nothing, when the handle
// names no instruction start of a loaded body.
bool VMBreakpoint_SetAt(uint64_t handle, int32_t conditionLength, const uint8_t* condition);
bool VMBreakpoint_ClearAt(uint64_t handle);

// The entry at a table position (tests and the debugger's listing).
const VMBreakpoint* VMBreakpoint_Entry(int index);
