#include "Platform/BiasedLock.h"

#if !defined(KESTRUNE_PLAIN_LOCKS)

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

uintptr_t BiasedLock::s_biasedThread = 0;
bool BiasedLock::s_heavyBarrier = false;

namespace {

// The expedited barrier interrupts only the CPUs that run this process's
// threads, and only after the process registered for it.
bool RegisterHeavyBarrier() {
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// Waits a little longer each round: the biased thread's stays are short,
// but one may hold the lock across a whole asynchronous event.
void Backoff(int& rounds) {
    ++rounds;
    if (rounds < 64) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::microseconds(50));
}

}  // namespace

BiasedLock::BiasedLock() {
    static const bool decided = [] {
        s_biasedThread = ThreadTag();
        s_heavyBarrier = RegisterHeavyBarrier();
        return true;
    }();
    (void)decided;
}

void BiasedLock::EnterBiasedSlow() {
    // Someone else is in or waiting: step back and queue like them.
    m_biasedInside.store(false, std::memory_order_release);
    m_inner.lock();
    m_biasedHoldsInner = true;
}

void BiasedLock::LockOther() {
    const uintptr_t me = ThreadTag();
    if (m_otherOwner.load(std::memory_order_relaxed) == me) {
        ++m_otherDepth;
        return;
    }
    m_inner.lock();
    m_otherOwner.store(me, std::memory_order_relaxed);
    m_otherDepth = 1;
    m_othersWaiting.store(1, std::memory_order_relaxed);
    // After the barrier the biased thread either sees the announcement or
    // is seen inside; then it only has to leave.
    if (s_heavyBarrier) syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
    else std::atomic_thread_fence(std::memory_order_seq_cst);
    for (int rounds = 0; m_biasedInside.load(std::memory_order_acquire);) Backoff(rounds);
}

void BiasedLock::UnlockOther() {
    if (--m_otherDepth > 0) return;
    m_otherOwner.store(0, std::memory_order_relaxed);
    m_othersWaiting.store(0, std::memory_order_release);
    m_inner.unlock();
}

#endif
