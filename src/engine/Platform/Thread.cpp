/*
 * Runs a routine on a std::thread kept behind CThreadImpl, and keeps a per-thread flag that tells
 * the main thread from the others. Start fills in the record before the thread exists, RunThread
 * stores the result and then clears running, and Join waits.
 */
#include "Platform/Thread.h"

#include <chrono>
#include <system_error>
#include <thread>

struct CThreadImpl {
    std::thread thread;
};

namespace {

thread_local bool t_isMainThread = false;

void RunThread(CThread* self) {
    t_isMainThread = false;
    self->result = self->routine(self);
    // Cleared last, so whoever sees running false can already read result.
    self->running = false;
}

}  // namespace

CThread::CThread() = default;

CThread::~CThread() {
    Join();
    delete m_impl;
}

bool CThread::Start(CThreadRoutine routine_, void* data_) {
    if (routine_ == nullptr) return false;
    // Assigning to a std::thread that is still joinable would end the program.
    Join();  // a record runs one thread at a time
    data = data_;
    routine = routine_;
    running = true;
    if (m_impl == nullptr) m_impl = new CThreadImpl;
    try {
        m_impl->thread = std::thread(RunThread, this);
    } catch (const std::system_error& e) {
        lastError = e.code().value();
        running = false;
        return false;
    }
    return true;
}

void CThread::Join() {
    if (m_impl != nullptr && m_impl->thread.joinable()) m_impl->thread.join();
}

void Thread_MarkMainThread() { t_isMainThread = true; }

bool Thread_IsMainThread() { return t_isMainThread; }

void Thread_SleepMillis(int32_t millis) {
    if (millis > 0) std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}
