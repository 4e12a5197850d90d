#pragma once
// The engine's allocator: every engine structure, text and table comes from
// here, tagged with the source file and line that asks for it. Blocks of up
// to 256 bytes come from six size-class pools, larger ones from the general
// heap behind a 16-byte header, with room to grow in place. One recursive
// lock guards it all.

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
    // The core: a pooled block for sizes up to 256 (cleared to its class
    // size when `zero` is set), else a large block (zero-filled when `zero`
    // is set, by the system's calloc).
    static void* AllocRaw(size_t size, const char* file, int line, bool zero);
    // Null gives a new zero-filled block (null for size 0). Blocks never
    // shrink; growth zero-fills everything past the old contents, and stays
    // in place within a pooled block's class or a large block's room. A pointer
    // the manager did not hand out is a programming error: the program stops.
    static void* Realloc(void* block, size_t size, const char* file, int line);
    static void* ReallocInPlace(void** variable, size_t size, const char* file, int line);
    // Null does nothing; a pointer the manager did not hand out goes to the
    // general heap's free.
    static void Free(void* block);

    // True for a large block or an interior pointer of one.
    static bool OwnsBlock(const void* block);
    // The class size (8 to 256) of the pool holding the pointer, else 0.
    static int BlockSizeOfPooled(const void* block);
    static bool ReleasePooled(void* block);
    // Null above 256 bytes.
    static void* AllocPooled(size_t size, bool zero);

    // Prints the bytes held in large blocks on the debug console.
    static void DumpTotal();
    static int64_t TotalLarge();
    // Every operation releases the lock on unwinding by itself; kept for
    // callers written against the explicit form.
    static void Unlock();
    static void CountFrame();
};

void MemRelease(void* block);
void MemFree(void* block);

#define MemAlloc(size) MemoryManager::Alloc((size), __FILE__, __LINE__, true)
#define MemAllocNoZero(size) MemoryManager::Alloc((size), __FILE__, __LINE__, false)
#define MemRealloc(block, size) MemoryManager::Realloc((block), (size), __FILE__, __LINE__)

// A buffered binary log of "EVNT" records. Nothing in the game opens one;
// `g_EventLog` stays null and `EventLog_WriteRecord` does nothing then.
struct EventLog {
    uint8_t* buffer = nullptr;
    size_t used = 0;
    const char* fileName = nullptr;
    size_t capacity = 0;

    void Write(const void* bytes, size_t length);
    void Flush();
};

extern EventLog* g_EventLog;
void EventLog_WriteRecord(const char* format, ...) __attribute__((format(printf, 1, 2)));
