/*
 * Keeps breakpoints in one fixed table shared by all functions here, where a null address marks a
 * free entry. Setting one records the covered word but leaves the code alone; arming writes the
 * break words and disarming restores the saved ones. The handle-based calls resolve a handle to an
 * address first, then use the same table.
 */
#include "Code/VMBreakpoint.h"

#include <cstring>

#include "Code/DebugHandles.h"
#include "Code/VMBuffer.h"
#include "Platform/MemoryManager.h"

namespace {
VMBreakpoint g_Table[VM_BREAKPOINT_COUNT];

uint32_t* InstructionAt(uint64_t handle) {
    VMBuffer* buffer = nullptr;
    int32_t offset = 0;
    if (!DebugHandle_ResolveInstruction(handle, &buffer, &offset)) return nullptr;
    return reinterpret_cast<uint32_t*>(buffer->code + offset);
}

void FreeEntry(VMBreakpoint& e) {
    MemFree(e.condition);
    e = VMBreakpoint{0, nullptr, 0, nullptr};
}
}  // namespace

void VMBreakpoint_Set(uint32_t* address, int32_t conditionLength, const uint8_t* condition) {
    // A second set on the same address keeps the first entry, its saved word and its condition.
    if (address == nullptr || VMBreakpoint_Find(address) != nullptr) return;
    for (VMBreakpoint& e : g_Table) {
        if (e.address != nullptr) continue;
        e.savedWord = *address;
        e.address = address;
        e.conditionLength = 0;
        e.condition = nullptr;
        if (condition != nullptr && conditionLength > 0) {
            e.condition = static_cast<uint8_t*>(MemAllocNoZero(size_t(conditionLength)));
            std::memcpy(e.condition, condition, size_t(conditionLength));
            e.conditionLength = conditionLength;
        }
        return;
    }
}

VMBreakpoint* VMBreakpoint_Find(const uint32_t* address) {
    // Free entries hold a null address, so without this test a null search would return one of
    // them.
    if (address == nullptr) return nullptr;
    for (VMBreakpoint& e : g_Table)
        if (e.address == address) return &e;
    return nullptr;
}

// The saved word is dropped, not written back, so the code must be disarmed first; otherwise the
// break word stays with nothing left to restore it.
void VMBreakpoint_Clear(const uint32_t* address) {
    if (VMBreakpoint* e = VMBreakpoint_Find(address)) FreeEntry(*e);
}

void VMBreakpoint_ClearAll() {
    for (VMBreakpoint& e : g_Table) FreeEntry(e);
}

void VMBreakpoint_Reset() { VMBreakpoint_ClearAll(); }

void VMBreakpoint_ArmAll() {
    for (VMBreakpoint& e : g_Table)
        if (e.address != nullptr) *e.address = VM_BREAKPOINT_WORD;
}

void VMBreakpoint_DisarmAll() {
    for (int i = VM_BREAKPOINT_COUNT - 1; i >= 0; --i)
        if (g_Table[i].address != nullptr) *g_Table[i].address = g_Table[i].savedWord;
}

bool VMBreakpoint_SetAt(uint64_t handle, int32_t conditionLength, const uint8_t* condition) {
    uint32_t* address = InstructionAt(handle);
    if (address == nullptr) return false;
    VMBreakpoint_Set(address, conditionLength, condition);
    // Finding the entry again tells a full table (false) from success; an address that already had
    // a breakpoint also gives true.
    return VMBreakpoint_Find(address) != nullptr;
}

bool VMBreakpoint_ClearAt(uint64_t handle) {
    uint32_t* address = InstructionAt(handle);
    if (address == nullptr) return false;
    VMBreakpoint_Clear(address);
    return true;
}

const VMBreakpoint* VMBreakpoint_Entry(int index) {
    return index >= 0 && index < VM_BREAKPOINT_COUNT ? &g_Table[index] : nullptr;
}
