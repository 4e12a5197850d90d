/*
 * Checks that the mutex can be entered again by its holder and that thread records start, join and
 * outlive their routines. Two threads share one Shared record, whose counter is guarded by the
 * lock and whose flag is atomic because both write it without the lock.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/Mutex.h"
#include "Platform/Thread.h"

namespace {

TEST(Mutex, IsRecursiveForItsHolder) {
    Mutex mutex("DsMutex");
    mutex.Enter();
    mutex.Enter();  // a non-recursive lock would deadlock here
    mutex.Leave();
    mutex.Leave();
    mutex.Destroy();
    mutex.Enter();  // nothing after Destroy
    mutex.Leave();
    mutex.Create("again");
    MutexLock hold(mutex);
}

struct Shared {
    Mutex lock{"Counter"};
    int counter = 0;
    // Starts as true, so a false at the end proves that a routine wrote it.
    std::atomic<bool> sawMainThread{true};
};

int32_t AddMany(CThread* thread) {
    Shared* shared = static_cast<Shared*>(thread->data);
    shared->sawMainThread = Thread_IsMainThread();
    for (int i = 0; i < 10000; ++i) {
        MutexLock hold(shared->lock);
        MutexLock again(shared->lock);
        ++shared->counter;
    }
    return 42;
}

TEST(CThread, RunsTheRoutineOffTheMainThreadUnderTheLock) {
    Thread_MarkMainThread();
    EXPECT_TRUE(Thread_IsMainThread());
    Shared shared;
    CThread a, b;
    ASSERT_TRUE(a.Start(AddMany, &shared));
    ASSERT_TRUE(b.Start(AddMany, &shared));
    a.Join();
    b.Join();
    // Two threads add 10000 each; an update lost between them would leave less than 20000.
    EXPECT_EQ(shared.counter, 20000);
    EXPECT_FALSE(shared.sawMainThread);
    EXPECT_FALSE(a.running);
    EXPECT_EQ(a.result, 42);
    EXPECT_TRUE(Thread_IsMainThread());
}

TEST(CThread, RecordCanBeDestroyedWhileItsThreadRuns) {
    static std::atomic<bool> finished;
    finished = false;
    {
        CThread thread;
        thread.Start(
            [](CThread*) -> int32_t {
                Thread_SleepMillis(20);
                finished = true;
                return 0;
            },
            nullptr);
    }
    // The record went out of scope while the routine slept, so true here means its destructor
    // waited for the routine.
    EXPECT_TRUE(finished);
    CThread unused;
    EXPECT_FALSE(unused.Start(nullptr, nullptr));
}

}  // namespace
