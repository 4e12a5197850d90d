#pragma once
// Worker threads of the engine (HTTP requests, the Ogg streamer, audio
// group loading) and the main-thread flag.

#include <atomic>
#include <cstdint>

#include "Platform/Mutex.h"

struct CThreadImpl;
class CThread;

// A thread's work; its result is the thread's result.
using CThreadRoutine = int32_t (*)(CThread* thread);

class CThread {
public:
    CThread();
    // Waits for a thread still running: its routine uses this record.
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Runs routine(this) on a new thread; false (error code kept, running
    // cleared) when the thread cannot be made.
    bool Start(CThreadRoutine routine, void* data);
    // Waits without a time limit for the thread to end.
    void Join();

    int32_t lastError = 0;
    std::atomic<bool> running{false};
    void* data = nullptr;
    CThreadRoutine routine = nullptr;
    int32_t result = 0;
    Mutex termMutex{"TermMutex"};

private:
    CThreadImpl* m_impl = nullptr;
};

// Start-up marks the main thread; every CThread marks itself as not main.
void Thread_MarkMainThread();
bool Thread_IsMainThread();
void Thread_SleepMillis(int32_t millis);
