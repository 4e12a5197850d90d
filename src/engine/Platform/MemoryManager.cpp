// Placeholder: plain heap calls until the pooled manager lands.
#include "Platform/MemoryManager.h"

#include <cstdlib>
#include <cstring>

void MemoryManager::Init() {}
void MemoryManager::Shutdown() {}
void* MemoryManager::Alloc(size_t size, const char* file, int line, bool zero) {
    return AllocRaw(size, file, line, zero);
}
void* MemoryManager::AllocRaw(size_t size, const char*, int, bool zero) {
    if (size == 0) return nullptr;
    return zero ? std::calloc(1, size) : std::malloc(size);
}
void* MemoryManager::Realloc(void* block, size_t size, const char*, int) {
    return std::realloc(block, size);
}
void* MemoryManager::ReallocInPlace(void** variable, size_t size, const char* file, int line) {
    return *variable = Realloc(*variable, size, file, line);
}
void MemoryManager::Free(void* block) { std::free(block); }
bool MemoryManager::OwnsBlock(const void*) { return false; }
int MemoryManager::BlockSizeOfPooled(const void*) { return 0; }
bool MemoryManager::ReleasePooled(void*) { return false; }
void* MemoryManager::AllocPooled(size_t, bool) { return nullptr; }
void MemoryManager::DumpTotal() {}
int64_t MemoryManager::TotalLarge() { return 0; }
void MemoryManager::Unlock() {}
void MemoryManager::CountFrame() {}
void MemRelease(void* block) { MemoryManager::Free(block); }
void MemFree(void* block) { MemoryManager::Free(block); }
