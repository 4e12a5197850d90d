#pragma once
// Shutdown freeing of engine-wide tables (Runner_Shutdown calls these at
// their place in its order).

#include <cstdint>

// The per-event object lists and the list of objects with collision events
// belong to the object code, which registers how they are freed.
void BlockTable_SetRelease(void (*release)());
void BlockTable_FreeAll();

// A counted table of memory-manager blocks; every non-null block is freed
// at shutdown.
struct CountedPointerTable {
    int32_t count = 0;
    void** slots = nullptr;
};
extern CountedPointerTable g_PointerTable;
void PointerTable_FreeAll();
