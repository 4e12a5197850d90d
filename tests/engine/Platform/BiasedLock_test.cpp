#include "Platform/BiasedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The main thread (on its fast path) and workers (on theirs) take the lock
// at once, nested as the engine's callers nest it; nobody may ever be
// inside with another, and no increment may be lost.
TEST(BiasedLock, TheMainThreadAndWorkersExcludeEachOther) {
    BiasedLock lock;
    int counter = 0;  // plain: only the lock guards it
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    auto work = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            std::lock_guard<BiasedLock> outer(lock);
            std::lock_guard<BiasedLock> inner(lock);
            if (inside.fetch_add(1) != 0) ++overlaps;
            ++counter;
            inside.fetch_sub(1);
        }
    };
    constexpr int kWorkers = 3, kWorkerRounds = 2000, kMainRounds = 200000;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) workers.emplace_back(work, kWorkerRounds);
    work(kMainRounds);
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(counter, kWorkers * kWorkerRounds + kMainRounds);
}

// A worker that holds the lock keeps the main thread out until it leaves,
// and what it wrote is seen afterwards.
TEST(BiasedLock, AWorkerHoldingTheLockKeepsTheMainThreadWaiting) {
    BiasedLock lock;
    std::atomic<bool> held{false}, release{false};
    int written = 0;
    std::thread worker([&] {
        std::lock_guard<BiasedLock> hold(lock);
        held = true;
        while (!release) std::this_thread::yield();
        written = 42;
    });
    while (!held) std::this_thread::yield();
    std::atomic<bool> entered{false};
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(entered.load());
        release = true;
    });
    {
        std::lock_guard<BiasedLock> hold(lock);
        entered = true;
        EXPECT_EQ(written, 42);
    }
    worker.join();
    releaser.join();
}

}  // namespace
