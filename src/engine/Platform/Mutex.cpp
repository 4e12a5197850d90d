#include "Platform/Mutex.h"

#include <mutex>

struct MutexImpl {
    std::recursive_mutex lock;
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
