/*
 * Frees the pointer table's blocks here but hands the other tables to a registered callback,
 * without which that step does nothing.
 */
#include "Platform/BlockTable.h"

#include "Platform/MemoryManager.h"

CountedPointerTable g_PointerTable;

namespace {
void (*s_blockTableRelease)() = nullptr;
}

void BlockTable_SetRelease(void (*release)()) { s_blockTableRelease = release; }

void BlockTable_FreeAll() {
    if (s_blockTableRelease != nullptr) s_blockTableRelease();
}

void PointerTable_FreeAll() {
    for (int32_t i = 0; i < g_PointerTable.count; ++i) {
        if (g_PointerTable.slots[i] != nullptr) {
            MemFree(g_PointerTable.slots[i]);
            // Nulled so that a repeated call skips it.
            g_PointerTable.slots[i] = nullptr;
        }
    }
}
