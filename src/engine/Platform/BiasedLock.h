#pragma once
// A recursive lock that is nearly free for the one thread that takes it
// almost always. The engine's locks are taken thousands of times a frame
// by the main thread (every allocation, every map operation) and now and
// then by a worker; an ordinary lock spends a locked instruction on each
// enter and leave, more than the memory manager's own work.
//
// Every lock is biased to the main thread: the thread that made the first
// one (the memory manager's, during start-up). That thread enters by
// raising its own flag and checking that no other thread wants in: plain
// stores and loads. Any other thread first takes an inner mutex, announces
// itself, forces a memory barrier on every thread of the process (Linux
// membarrier), and then waits for the biased thread to leave; while one is
// announced the biased thread queues on the inner mutex like everyone else.
// Where membarrier is missing both sides pay an ordinary fence instead.
//
// Include it from .cpp files only: ThreadSanitizer's build swaps the lock
// in the files that include it (src/CMakeLists.txt), and nowhere else.

#include <atomic>
#include <cstdint>
#include <mutex>

#if defined(KESTRUNE_PLAIN_LOCKS)

// ThreadSanitizer's builds: a barrier forced on other threads is beyond
// what it can follow, so the lock is the recursive mutex it understands.
class BiasedLock {
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

#else

class BiasedLock {
public:
    BiasedLock();
    BiasedLock(const BiasedLock&) = delete;
    BiasedLock& operator=(const BiasedLock&) = delete;

    // Whether the calling thread is the one every lock is biased to.
    static bool OnBiasedThread() { return IsBiasedThread(); }

    // lock() and unlock(), as std::lock_guard expects.
    void lock() {
        if (IsBiasedThread()) {
            if (m_biasedDepth++ == 0) EnterBiased();
        } else {
            LockOther();
        }
    }
    void unlock() {
        if (IsBiasedThread()) {
            if (--m_biasedDepth == 0) LeaveBiased();
        } else {
            UnlockOther();
        }
    }

private:
    // Any address unique to the calling thread.
    static uintptr_t ThreadTag() { return reinterpret_cast<uintptr_t>(&t_tag); }
    static bool IsBiasedThread() { return ThreadTag() == s_biasedThread; }
    static inline thread_local char t_tag;
    // Decided once, when the first lock is made, before any lock is used:
    // the main thread, and whether membarrier works here.
    static uintptr_t s_biasedThread;
    static bool s_heavyBarrier;

    void EnterBiased() {
        m_biasedInside.store(true, std::memory_order_relaxed);
        LightBarrier();
        if (m_othersWaiting.load(std::memory_order_acquire) != 0) EnterBiasedSlow();
    }
    void LeaveBiased() {
        if (m_biasedHoldsInner) {
            m_biasedHoldsInner = false;
            m_inner.unlock();
        } else {
            m_biasedInside.store(false, std::memory_order_release);
        }
    }
    // Orders the flag store before the load of the other side's flag; the
    // heavy barrier of the other threads makes a compiler barrier enough.
    static void LightBarrier() {
        if (s_heavyBarrier) std::atomic_signal_fence(std::memory_order_seq_cst);
        else std::atomic_thread_fence(std::memory_order_seq_cst);
    }
    void EnterBiasedSlow();
    void LockOther();
    void UnlockOther();

    int32_t m_biasedDepth = 0;          // used by the biased thread only
    bool m_biasedHoldsInner = false;    // it entered through the inner mutex
    std::atomic<bool> m_biasedInside{false};
    std::atomic<int32_t> m_othersWaiting{0};
    std::mutex m_inner;                 // orders everyone but the biased fast path
    std::atomic<uintptr_t> m_otherOwner{0};
    int32_t m_otherDepth = 0;           // used by the owning other thread only
};

#endif
