/*
 * Checks two teardown calls: one runs the registered release function, the other frees the blocks
 * in a counted slot array and clears its slots.
 */
#include <gtest/gtest.h>

#include "Platform/BlockTable.h"
#include "Platform/MemoryManager.h"

namespace {

TEST(BlockTable, FreesWhatItsOwnerRegisteredAndEveryPointerBlock) {
    static int released = 0;
    BlockTable_FreeAll();  // nothing registered: nothing happens
    BlockTable_SetRelease([] { ++released; });
    BlockTable_FreeAll();
    EXPECT_EQ(released, 1);
    BlockTable_SetRelease(nullptr);

    void* slots[3] = {MemAlloc(8), nullptr, MemAlloc(300)};
    g_PointerTable.count = 3;
    g_PointerTable.slots = slots;
    PointerTable_FreeAll();
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_EQ(slots[2], nullptr);
    PointerTable_FreeAll();  // a second pass finds nothing to free
    // slots lives in this stack frame, so the global table must forget it before the test returns.
    g_PointerTable = CountedPointerTable{};
}

}  // namespace
