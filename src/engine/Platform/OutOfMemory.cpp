#include "Platform/OutOfMemory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "Core/ErrorSink.h"
#include "Platform/MemoryManager.h"

namespace {

// The standard handler of `new` is not told the size that failed.
void NewHandler() { Memory_OnOutOfMemory(0); }

// Ahead of every static constructor, so that the first allocation of the
// process is already covered.
__attribute__((constructor(101))) void InstallAtStart() { Memory_InstallNewHandler(); }
__attribute__((destructor(101))) void ShutdownAtEnd() { Memory_ShutdownHook(); }

}  // namespace

void Memory_OnOutOfMemory(size_t size) {
    // The message box may itself run out of memory: show it only once.
    static std::atomic<bool> reporting{false};
    if (!reporting.exchange(true)) Runner_ShowMessageBox("Fatal Memory Error", "Out of Memory!", MessageBoxKind::Error);
    std::printf("Out of Memory allocating %zu bytes\n", size);
    std::fflush(stdout);
    // Not exit(): destructors could need the memory we lack, or the lock we hold.
    std::_Exit(-1);
}

void Memory_InstallNewHandler() {
    std::set_new_handler(NewHandler);
    MemoryManager::Init();
}

void Memory_ShutdownHook() { MemoryManager::Shutdown(); }
