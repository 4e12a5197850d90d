#pragma once
// The engine's allocator: every engine structure, text and table comes from
// here, tagged with the source file and line that asks for it. Blocks of up
// to 256 bytes come from six size-class pools, larger ones from the general
// heap behind a 16-byte header. One recursive lock guards it all.

#include <cstddef>
#include <cstdint>

class MemoryManager {
public:
    static void Init();
    static void Shutdown();

    // A size of 0 gives null; otherwise a block of at least size bytes,
    // zero-filled when `zero` is set. Never null for lack of memory: that
    // is the out-of-memory path, which ends the process.
    static void* Alloc(size_t size, const char* file, int line, bool zero);
    static void* AllocRaw(size_t size, const char* file, int line, bool zero);
    // Blocks never shrink; growth zero-fills everything past the old size.
    static void* Realloc(void* block, size_t size, const char* file, int line);
    static void* ReallocInPlace(void** variable, size_t size, const char* file, int line);
    static void Free(void* block);

    static bool OwnsBlock(const void* block);
    static int BlockSizeOfPooled(const void* block);
    static bool ReleasePooled(void* block);
    static void* AllocPooled(size_t size, bool zero);

    static void DumpTotal();
    static int64_t TotalLarge();
    static void Unlock();
    static void CountFrame();
};

void MemRelease(void* block);
void MemFree(void* block);

#define MemAlloc(size) MemoryManager::Alloc((size), __FILE__, __LINE__, true)
#define MemAllocNoZero(size) MemoryManager::Alloc((size), __FILE__, __LINE__, false)
#define MemRealloc(block, size) MemoryManager::Realloc((block), (size), __FILE__, __LINE__)
