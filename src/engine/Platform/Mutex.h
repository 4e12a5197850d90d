#pragma once
// The engine's lock: recursive, so that a thread holding it may take it
// again (the memory manager and the data structures re-enter their locks).

struct MutexImpl;

class Mutex {
public:
    // The name is for the reader only; it is not kept.
    explicit Mutex(const char* name = nullptr);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Makes the lock again after Destroy.
    void Create(const char* name);
    void Enter();
    void Leave();
    // Deletes the lock; Enter and Leave do nothing afterwards.
    void Destroy();

private:
    MutexImpl* m_impl;
};

// Holds a Mutex for a scope.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : m_mutex(mutex) { m_mutex.Enter(); }
    ~MutexLock() { m_mutex.Leave(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_mutex;
};
