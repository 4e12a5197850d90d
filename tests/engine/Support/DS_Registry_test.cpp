// The data-structure lock: the thread that runs scripts takes it only
// while another thread shares the structures.
#include <gtest/gtest.h>

#include <thread>

#include "Support/DS_Registry.h"

namespace {

int32_t MapSize(int32_t id) {
    DsMutexScope lock;
    return DsMap_Get(id)->GetCount();
}

// Scopes open when a sharer is registered take the lock then and give it
// back as they close; a registered thread's work and the script thread's
// then go one at a time, and once it is gone the scopes go unlocked again.
TEST(DsMutexTest, TheScriptThreadLocksOnlyWhileAnotherThreadShares) {
#if defined(KESTRUNE_PLAIN_LOCKS)
    GTEST_SKIP() << "the plain lock of ThreadSanitizer's builds is taken every time";
#endif
    const int32_t before = DsMutex_ScopesOpenUnlocked();
    const int32_t mine = DsMap_CreateEmpty(), theirs = DsMap_CreateEmpty();
    {
        DsMutexScope outer;
        DsMutexScope inner;
        EXPECT_EQ(DsMutex_ScopesOpenUnlocked(), before + 2);
        DsMutex_ShareWithAnotherThread();
        EXPECT_EQ(DsMutex_ScopesOpenUnlocked(), 0) << "the open scopes took the lock";
        {
            DsMutexScope whileShared;
            EXPECT_EQ(DsMutex_ScopesOpenUnlocked(), 0);
        }
    }
    std::thread other([theirs] {
        for (int i = 0; i < 2000; ++i) DsMap_AddReal(theirs, ("k" + std::to_string(i)).c_str(), i);
    });
    for (int i = 0; i < 2000; ++i) DsMap_AddReal(mine, ("k" + std::to_string(i)).c_str(), i);
    other.join();
    DsMutex_StopSharing();
    EXPECT_EQ(MapSize(mine), 2000);
    EXPECT_EQ(MapSize(theirs), 2000);
    {
        DsMutexScope alone;
        EXPECT_EQ(DsMutex_ScopesOpenUnlocked(), before + 1);
    }
    DsMap_DestroyById(mine);
    DsMap_DestroyById(theirs);
}

}  // namespace
