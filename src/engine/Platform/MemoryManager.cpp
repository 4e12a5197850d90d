// Pooled allocator. Small blocks come from six size-class pools whose pages
// are never given back; large blocks come from the general heap behind a
// 16-byte header {size, 0xdeadc0de, 0xbaadb00b, 0} that lets the manager
// recognise them, with room to grow (LargeCapacity). Under AddressSanitizer
// free pooled blocks and the unused tail of a live block are poisoned so
// that misuse of the manager's memory is still caught; the rest of a large
// block is a plain heap block that the sanitizer watches.
#include "Platform/MemoryManager.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Platform/BiasedLock.h"
#include "Platform/MemoryServices.h"
#include "Platform/OutOfMemory.h"
#include "Platform/ServiceTable.h"

#if defined(__SANITIZE_ADDRESS__)
#define KESTRUNE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRUNE_ASAN 1
#endif
#endif
#ifdef KESTRUNE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr int kPoolCount = 6;
constexpr size_t kLargestPooled = 256;
constexpr size_t kHeaderSize = 16;
constexpr size_t kLargestLarge = UINT32_MAX - kHeaderSize;  // the header's size word must hold it
constexpr uint32_t kLargeMark1 = 0xdeadc0de;
constexpr uint32_t kLargeMark2 = 0xbaadb00b;
constexpr uint32_t kInteriorFlag = 0x80000000u;
constexpr uint32_t kInteriorMaxOffset = 8192;

struct PoolClass {
    size_t blockSize;
    size_t blockCount;
};
constexpr PoolClass kClasses[kPoolCount] = {
    {8, 16383}, {16, 16383}, {32, 8191}, {64, 8191}, {128, 4095}, {256, 4095},
};

struct Pool {
    void* pages;     // newest page; each page's first word links the one before
    void* freeList;  // a free block's first word links the next free block
    // The newest page's blocks never handed out yet, taken from the top
    // down: [untouchedLow, untouchedHigh). Their memory is touched only
    // when they are handed out.
    uintptr_t untouchedLow, untouchedHigh;
    int32_t used;
    int32_t free;
};

// Where the blocks of each page lie, sorted by address: finding the pool of
// a pointer is a binary search instead of a walk over every page.
struct PageRange {
    uintptr_t begin;
    uintptr_t end;
    int pool;
};

// Plain zero-initialised data: usable before any constructor has run.
struct ManagerState {
    Pool pools[kPoolCount];
    PageRange* ranges;
    PageRange lastFound;  // a copy of the range found last: the next is mostly there too
    int rangeCount;
    int rangeCapacity;
    int64_t totalLarge;
    int64_t frames;
    bool initialised;
};
ManagerState g_Mem;

// The recursive lock "MemoryManagerMutex". It lives on the general heap and
// is never destroyed, so that blocks freed by late exit code are still safe.
// Biased to the main thread: there it costs a few plain stores and loads;
// worker threads pay a little more.
std::atomic<BiasedLock*> g_ManagerLock;

BiasedLock* MakeManagerLock() {
    static BiasedLock* made = new BiasedLock;
    g_ManagerLock.store(made, std::memory_order_release);
    return made;
}

// Inline: every allocation and release passes here.
inline BiasedLock& ManagerMutex() {
    BiasedLock* lock = g_ManagerLock.load(std::memory_order_acquire);
    return lock ? *lock : *MakeManagerLock();
}
using Guard = std::lock_guard<BiasedLock>;

void Poison(const void* p, size_t n) {
#ifdef KESTRUNE_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}

void Unpoison(const void* p, size_t n) {
#ifdef KESTRUNE_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p, (void)n;
#endif
}

// Recognising a large block reads the words before a pointer. For a block
// of another allocator they are its bookkeeping, which the sanitizer guards.
bool Readable(const unsigned char* p, size_t n) {
    if (reinterpret_cast<uintptr_t>(p) < 4096) return false;
#ifdef KESTRUNE_ASAN
    return __asan_region_is_poisoned(const_cast<unsigned char*>(p), n) == nullptr;
#else
    (void)n;
    return true;
#endif
}

uint32_t ReadWord(const unsigned char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void* HeapAlloc(size_t bytes) {
    void* p = std::malloc(bytes);
    if (p == nullptr) Memory_OnOutOfMemory(bytes);
    return p;
}

// Zero-filled: fresh memory from the system is not written at all.
void* HeapCalloc(size_t bytes) {
    void* p = std::calloc(bytes, 1);
    if (p == nullptr) Memory_OnOutOfMemory(bytes);
    return p;
}

void* HeapRealloc(void* block, size_t bytes) {
    void* p = std::realloc(block, bytes);
    if (p == nullptr) Memory_OnOutOfMemory(bytes);
    return p;
}

int ClassOf(size_t size) {
    return size <= 8 ? 0 : static_cast<int>(std::bit_width(size - 1)) - 3;
}

// The first page range that starts above an address.
inline PageRange* RangeAbove(uintptr_t a) {
    return std::upper_bound(g_Mem.ranges, g_Mem.ranges + g_Mem.rangeCount, a,
                            [](uintptr_t v, const PageRange& x) { return v < x.begin; });
}

inline const PageRange* FindPage(const void* block) {
    uintptr_t a = reinterpret_cast<uintptr_t>(block);
    PageRange& last = g_Mem.lastFound;
    if (a - last.begin < last.end - last.begin) return &last;
    const PageRange* r = RangeAbove(a);
    if (r == g_Mem.ranges) return nullptr;
    --r;
    if (a >= r->end) return nullptr;
    last = *r;
    return &last;
}

// The start of the pooled block that holds a pointer: blocks are aligned
// to their class size.
unsigned char* BlockStart(const PageRange& r, const void* p) {
    return reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(p) & ~(kClasses[r.pool].blockSize - 1));
}

void AddPageRange(uintptr_t begin, uintptr_t end, int pool) {
    if (g_Mem.rangeCount == g_Mem.rangeCapacity) {
        int capacity = g_Mem.rangeCapacity ? g_Mem.rangeCapacity * 2 : 16;
        g_Mem.ranges = static_cast<PageRange*>(HeapRealloc(g_Mem.ranges, capacity * sizeof(PageRange)));
        g_Mem.rangeCapacity = capacity;
    }
    PageRange* at = RangeAbove(begin);
    std::memmove(at + 1, at, (g_Mem.ranges + g_Mem.rangeCount - at) * sizeof(PageRange));
    *at = PageRange{begin, end, pool};
    ++g_Mem.rangeCount;
}

// A new page, linked first into the pool's pages. Its blocks are handed
// out from the last down, as a free list pushed in address order would,
// but none is written before it is handed out: a page costs only the
// memory its blocks use.
void AddPage(int index) {
    const PoolClass& c = kClasses[index];
    Pool& pool = g_Mem.pools[index];
    size_t bytes = sizeof(void*) + (c.blockCount + 2) * c.blockSize;
    auto* page = static_cast<unsigned char*>(HeapAlloc(bytes));
    std::memcpy(page, &pool.pages, sizeof(void*));
    pool.pages = page;

    uintptr_t first = (reinterpret_cast<uintptr_t>(page) + sizeof(void*) + c.blockSize - 1) & ~(c.blockSize - 1);
    pool.untouchedLow = first;
    pool.untouchedHigh = first + c.blockCount * c.blockSize;
    pool.free += static_cast<int32_t>(c.blockCount);
    Poison(reinterpret_cast<void*>(first), c.blockCount * c.blockSize);
    AddPageRange(first, first + c.blockCount * c.blockSize, index);
}

inline void* PopBlock(size_t size, bool zero) {
    int index = ClassOf(size);
    size_t blockSize = kClasses[index].blockSize;
    Pool& pool = g_Mem.pools[index];
    void* block;
    if (pool.freeList != nullptr) {
        block = pool.freeList;
        Unpoison(block, blockSize);
        std::memcpy(&pool.freeList, block, sizeof(void*));
    } else {
        if (pool.untouchedHigh == pool.untouchedLow) AddPage(index);
        pool.untouchedHigh -= blockSize;
        block = reinterpret_cast<void*>(pool.untouchedHigh);
        Unpoison(block, blockSize);
    }
    ++pool.used;
    --pool.free;
    if (zero) std::memset(block, 0, blockSize);
    // The bytes past the request stay poisoned until a reallocation asks for them.
    size_t live = std::max<size_t>(size, 1);
    Poison(static_cast<unsigned char*>(block) + live, blockSize - live);
    return block;
}

inline void PushBlock(const PageRange& r, void* p) {
    size_t blockSize = kClasses[r.pool].blockSize;
    unsigned char* block = BlockStart(r, p);
#ifdef KESTRUNE_ASAN
    if (__asan_address_is_poisoned(block)) {
        std::fprintf(stderr, "MemoryManager: pooled block %p freed twice\n", static_cast<void*>(block));
        std::abort();
    }
#endif
    Pool& pool = g_Mem.pools[r.pool];
    Unpoison(block, blockSize);
    std::memcpy(block, &pool.freeList, sizeof(void*));
    pool.freeList = block;
    --pool.used;
    ++pool.free;
    Poison(block, blockSize);
}

// A large block has room past its size: the size rounded up to the next of
// four steps per doubling (320, 384, 448, 512, 640, ...). A row or a text
// that grows a little at a time then moves only when it outgrows its step,
// and growing to n bytes copies O(n) bytes in all. The room follows from
// the size alone: a size grown within its step rounds up to the same room.
size_t LargeCapacity(size_t size) {
    int k = static_cast<int>(std::bit_width(size - 1)) - 1;  // 2^k < size <= 2^(k+1), k >= 8
    size_t step = size_t{1} << (k - 2);
    return std::min((size + step - 1) & ~(step - 1), kLargestLarge);
}

void SetLargeSize(unsigned char* p, size_t size) {
    const uint32_t word = static_cast<uint32_t>(size);
    std::memcpy(p - kHeaderSize, &word, sizeof word);
}

void* AllocLarge(size_t size, bool zero) {
    if (size > kLargestLarge) Memory_OnOutOfMemory(size);
    const size_t capacity = LargeCapacity(size);
    auto* raw = static_cast<unsigned char*>(zero ? HeapCalloc(capacity + kHeaderSize) : HeapAlloc(capacity + kHeaderSize));
    const uint32_t header[4] = {static_cast<uint32_t>(size), kLargeMark1, kLargeMark2, 0};
    std::memcpy(raw, header, sizeof header);
    Poison(raw + kHeaderSize + size, capacity - size);
    g_Mem.totalLarge += static_cast<int64_t>(size);
    return raw + kHeaderSize;
}

bool IsLarge(const unsigned char* p) {
    return Readable(p - 12, 8) && ReadWord(p - 12) == kLargeMark1 && ReadWord(p - 8) == kLargeMark2;
}

size_t LargeSize(const unsigned char* p) { return ReadWord(p - kHeaderSize); }

// An interior pointer: the word before it holds bit 31 and its offset from
// the start of a large block. Returns that offset, or 0 when it is none.
uint32_t InteriorOffset(const unsigned char* p) {
    if (!Readable(p - 4, 4)) return 0;
    uint32_t word = ReadWord(p - 4);
    uint32_t offset = word & ~kInteriorFlag;
    if (!(word & kInteriorFlag) || offset == 0 || offset >= kInteriorMaxOffset) return 0;
    return IsLarge(p - offset) ? offset : 0;
}

void FreeLocked(void* block) {
    auto* p = static_cast<unsigned char*>(block);
    if (const PageRange* r = FindPage(p)) {
        PushBlock(*r, p);
    } else if (IsLarge(p)) {
        g_Mem.totalLarge -= static_cast<int64_t>(LargeSize(p));
        std::free(p - kHeaderSize);
    } else if (InteriorOffset(p) != 0) {
        // Part of a large block that its owner frees through the block itself.
    } else {
        std::free(block);
    }
}

}  // namespace

void MemoryManager::Init() {
    Guard lock(ManagerMutex());
    g_Mem.initialised = true;
}

// Nothing to do: pages are never given back and the lock outlives exit code.
void MemoryManager::Shutdown() {}

void* MemoryManager::Alloc(size_t size, const char* file, int line, bool zero) {
    return size == 0 ? nullptr : AllocRaw(size, file, line, zero);
}

void* MemoryManager::AllocRaw(size_t size, const char*, int, bool zero) {
    Guard lock(ManagerMutex());
    return size <= kLargestPooled ? PopBlock(size, zero) : AllocLarge(size, zero);
}

void* MemoryManager::Realloc(void* block, size_t size, const char* file, int line) {
    if (block == nullptr) return Alloc(size, file, line, true);

    Guard lock(ManagerMutex());
    auto* p = static_cast<unsigned char*>(block);
    // How many bytes from p on belong to its block. An interior pointer owns
    // only the rest of its large block, never "any size".
    size_t current;
    if (const PageRange* r = FindPage(p)) {
        current = BlockStart(*r, p) + kClasses[r->pool].blockSize - p;
    } else if (IsLarge(p)) {
        current = LargeSize(p);
        if (size > current && size <= LargeCapacity(current)) {
            // Growth within the block's room: in place, the new part cleared.
            Unpoison(p + current, size - current);
            std::memset(p + current, 0, size - current);
            SetLargeSize(p, size);
            g_Mem.totalLarge += static_cast<int64_t>(size - current);
            return block;
        }
    } else if (uint32_t offset = InteriorOffset(p)) {
        size_t whole = LargeSize(p - offset);
        current = whole > offset ? whole - offset : 0;
    } else {
        const char* message = "Why are we reallocing a block that we didn't alloc?!\n";
        Service_Do(g_MemoryServices.consoleOutput, message);
        std::fputs(message, stderr);
        std::abort();
    }

    if (current >= size) {
        Unpoison(p, size);  // a pooled block may grow into its class size
        return block;
    }
    Unpoison(p, current);
    void* moved;
    if (size > kLargestPooled) {
        // Only the part past the old contents is cleared: an array growing
        // one element at a time would clear its whole block on every step.
        moved = AllocLarge(size, false);
        std::memcpy(moved, p, current);
        std::memset(static_cast<unsigned char*>(moved) + current, 0, size - current);
    } else {
        // Cleared to the whole class size, so that a later growth in place
        // finds zeros too.
        moved = Alloc(size, file, line, true);
        std::memcpy(moved, p, current);
    }
    FreeLocked(p);
    return moved;
}

void* MemoryManager::ReallocInPlace(void** variable, size_t size, const char* file, int line) {
    return *variable = Realloc(*variable, size, file, line);
}

void MemoryManager::Free(void* block) {
    if (block == nullptr) return;
    Guard lock(ManagerMutex());
    FreeLocked(block);
}

bool MemoryManager::OwnsBlock(const void* block) {
    if (block == nullptr) return false;
    Guard lock(ManagerMutex());
    auto* p = static_cast<const unsigned char*>(block);
    if (FindPage(p) != nullptr) return false;
    return IsLarge(p) || InteriorOffset(p) != 0;
}

// The three pooled operations take the lock too (it is recursive), so they
// stay safe when called outside another operation.
int MemoryManager::BlockSizeOfPooled(const void* block) {
    Guard lock(ManagerMutex());
    const PageRange* r = FindPage(block);
    return r ? static_cast<int>(kClasses[r->pool].blockSize) : 0;
}

bool MemoryManager::ReleasePooled(void* block) {
    Guard lock(ManagerMutex());
    const PageRange* r = FindPage(block);
    if (r == nullptr) return false;
    PushBlock(*r, block);
    return true;
}

void* MemoryManager::AllocPooled(size_t size, bool zero) {
    if (size > kLargestPooled) return nullptr;
    Guard lock(ManagerMutex());
    return PopBlock(size, zero);
}

void MemoryManager::DumpTotal() {
    int64_t total = TotalLarge();
    char line[80];
    std::snprintf(line, sizeof line, "Total memory used = %lld(0x%08llx) bytes\n", static_cast<long long>(total),
                  static_cast<unsigned long long>(total));
    Service_Do(g_MemoryServices.consoleOutput, line);
}

int64_t MemoryManager::TotalLarge() {
    Guard lock(ManagerMutex());
    return g_Mem.totalLarge;
}

void MemoryManager::Unlock() {}

void MemoryManager::CountFrame() { ++g_Mem.frames; }

void MemRelease(void* block) { MemoryManager::Free(block); }
void MemFree(void* block) { MemoryManager::Free(block); }

constinit MemoryServices g_MemoryServices;

// ---- Event log ----

EventLog* g_EventLog = nullptr;

namespace {
void AppendToFile(const char* fileName, const void* bytes, size_t length) {
    if (fileName == nullptr || length == 0) return;
    if (FILE* f = std::fopen(fileName, "ab")) {
        std::fwrite(bytes, 1, length, f);
        std::fclose(f);
    }
}
}  // namespace

void EventLog::Write(const void* bytes, size_t length) {
    if (buffer == nullptr) {
        AppendToFile(fileName, bytes, length);
        return;
    }
    if (used + length >= capacity) Flush();
    // More than the whole buffer holds goes straight out.
    if (length > capacity) {
        AppendToFile(fileName, bytes, length);
        return;
    }
    std::memcpy(buffer + used, bytes, length);
    used += length;
}

void EventLog::Flush() {
    AppendToFile(fileName, buffer, used);
    used = 0;
}

void EventLog_WriteRecord(const char* format, ...) {
    if (g_EventLog == nullptr) return;
    char text[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return;
    uint32_t length = static_cast<uint32_t>(std::min<size_t>(n, sizeof text - 1));
    unsigned char head[8] = {'E', 'V', 'N', 'T',
                             static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                             static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    g_EventLog->Write(head, sizeof head);
    g_EventLog->Write(text, length);
}
