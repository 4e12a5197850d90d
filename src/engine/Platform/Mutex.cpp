#include "Platform/Mutex.h"

#include "Platform/BiasedLock.h"

// Biased to the main thread, which takes the engine's locks far more often
// than any worker.
struct MutexImpl {
    BiasedLock lock;
};

Mutex::Mutex(const char* name) : m_impl(nullptr) { Create(name); }

Mutex::~Mutex() { Destroy(); }

void Mutex::Create(const char*) {
    if (m_impl == nullptr) m_impl = new MutexImpl;
}

void Mutex::Enter() {
    if (m_impl != nullptr) m_impl->lock.lock();
}

void Mutex::Leave() {
    if (m_impl != nullptr) m_impl->lock.unlock();
}

void Mutex::Destroy() {
    delete m_impl;
    m_impl = nullptr;
}
