/*
 * Tests an allocator that serves requests up to 256 bytes from pools of power-of-two block sizes
 * and larger ones as blocks with a 16-byte header, and also tests a buffered event log. The
 * allocator tests fill blocks with known patterns, free them and look at what the next request
 * returns, which exposes reuse, zeroing and copying. Totals are compared with a value read at the
 * start of the test, because other large blocks may be alive in the process. Fatal paths run as
 * death tests in a child process, and misuse checks are built only under AddressSanitizer.
 */
#include "Platform/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Core/RunFlags.h"
#include "support/ConsoleCapture.h"
#include "support/TempPath.h"

#if defined(__SANITIZE_ADDRESS__)
#define TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature. That query sits in its own #if because a
// preprocessor without __has_feature could not parse it as part of the #elif.
#define TEST_ASAN 1
#endif
#endif

namespace {

// Reads a 32-bit header word that lies the given number of bytes before the block; memcpy avoids
// alignment and aliasing trouble.
uint32_t WordBefore(const void* p, int bytes) {
    uint32_t w;
    std::memcpy(&w, static_cast<const unsigned char*>(p) - bytes, sizeof w);
    return w;
}

bool AllBytes(const void* p, size_t n, unsigned char value) {
    auto* b = static_cast<const unsigned char*>(p);
    return std::all_of(b, b + n, [&](unsigned char c) { return c == value; });
}

// A large block with an interior pointer `offset` bytes into it, marked the
// way its owner marks it: bit 31 and the offset in the word before it.
unsigned char* MakeInterior(void* large, uint32_t offset) {
    // The mark overwrites four bytes of the large block's own contents, so offset must be at least
    // 4. For offset 64 the word is 0x80000040 and it covers bytes 60 to 63.
    auto* interior = static_cast<unsigned char*>(large) + offset;
    uint32_t mark = 0x80000000u | offset;
    std::memcpy(interior - 4, &mark, sizeof mark);
    return interior;
}

// Death tests match standard error only; the printed line joins it.
void JoinStdoutToStderr() {
    // Flushing first sends text already buffered to the old standard output; after dup2,
    // descriptor 1 refers to the same place as standard error.
    std::fflush(stdout);
    dup2(2, 1);
}

}  // namespace

TEST(MemoryManager, ZeroSizesGiveNull) {
    EXPECT_EQ(MemAlloc(0), nullptr);
    EXPECT_EQ(MemRealloc(nullptr, 0), nullptr);
    MemFree(nullptr);  // does nothing
}

TEST(MemoryManager, SizesMapToTheSmallestClassThatHoldsThem) {
    struct Case {
        size_t size;
        int blockSize;  // 0: a large block
    };
    const Case cases[] = {{1, 8},     {8, 8},     {9, 16},    {16, 16},  {17, 32}, {33, 64},
                          {100, 128}, {129, 256}, {256, 256}, {257, 0},  {5000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* p = MemAlloc(c.size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(MemoryManager::BlockSizeOfPooled(p), c.blockSize);
        // OwnsBlock answers for large blocks only, so a pooled block gives false here although the
        // manager did hand it out.
        EXPECT_EQ(MemoryManager::OwnsBlock(p), c.blockSize == 0);
        if (c.blockSize != 0) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.blockSize, 0u) << "class-aligned";
        }
        EXPECT_TRUE(AllBytes(p, c.size, 0));
        MemFree(p);
    }
}

TEST(MemoryManager, FreedPooledBlockIsHandedOutFirst) {
    // Requests of 24, 30 and 32 bytes all fall in the 32-byte class, so the last one can be served
    // by the block that the first gave up.
    void* a = MemAlloc(24);
    void* b = MemAlloc(30);
    MemFree(a);
    EXPECT_EQ(MemAlloc(32), a);
    MemFree(b);
    MemFree(a);
}

TEST(MemoryManager, ZeroFlagClearsARecycledBlock) {
    auto* p = static_cast<unsigned char*>(MemAllocNoZero(64));
    // The pattern makes the test meaningful: a recycled block would show 0xab if MemAlloc skipped
    // the clearing.
    std::memset(p, 0xab, 64);
    MemFree(p);
    auto* q = static_cast<unsigned char*>(MemAlloc(64));
    ASSERT_EQ(q, p);
    EXPECT_TRUE(AllBytes(q, 64, 0));
    MemFree(q);
}

TEST(MemoryManager, LargeBlockCarriesHeaderAndCountsInTheTotal) {
    int64_t before = MemoryManager::TotalLarge();
    void* p = MemAlloc(1000);
    // The header holds the requested size, two fixed marker words and a last word of 0. That last
    // word is where an interior pointer carries its mark with bit 31 set, so 0 tells a whole block
    // from a part.
    EXPECT_EQ(WordBefore(p, 16), 1000u);
    EXPECT_EQ(WordBefore(p, 12), 0xdeadc0deu);
    EXPECT_EQ(WordBefore(p, 8), 0xbaadb00bu);
    EXPECT_EQ(WordBefore(p, 4), 0u);
    EXPECT_EQ(MemoryManager::TotalLarge(), before + 1000);

    void* small = MemAlloc(200);
    EXPECT_EQ(MemoryManager::TotalLarge(), before + 1000) << "pooled blocks are not counted";
    MemFree(small);

    MemFree(p);
    EXPECT_EQ(MemoryManager::TotalLarge(), before);
}

TEST(MemoryManager, DumpTotalPrintsTheLargeBlockTotal) {
    void* p = MemAlloc(4096);
    long long total = MemoryManager::TotalLarge();
    ConsoleCapture console;
    MemoryManager::DumpTotal();
    char expected[128];
    // The same total appears in decimal and in hexadecimal padded to eight digits; 4096 would
    // print as 4096(0x00001000).
    std::snprintf(expected, sizeof expected, "Total memory used = %lld(0x%08llx) bytes\n", total,
                  static_cast<unsigned long long>(total));
    EXPECT_EQ(console.text, expected);
    MemFree(p);
}

TEST(MemoryManager, ReallocNeverShrinksAndZeroFillsGrowth) {
    auto* large = static_cast<unsigned char*>(MemAllocNoZero(400));
    std::memset(large, 0x5a, 400);
    EXPECT_EQ(MemRealloc(large, 300), large);
    // A size of 0 on a live block keeps the block; it does not act as a free. The recorded size
    // stays 400 as well, since all 400 bytes are carried over in the move below.
    EXPECT_EQ(MemRealloc(large, 0), large);

    // The grown block lands where a block full of old bytes was freed.
    void* dirtyLarge = MemAllocNoZero(2000);
    std::memset(dirtyLarge, 0xcd, 2000);
    MemFree(dirtyLarge);
    auto* grown = static_cast<unsigned char*>(MemRealloc(large, 2000));
    ASSERT_NE(grown, large);
    EXPECT_TRUE(AllBytes(grown, 400, 0x5a));
    EXPECT_TRUE(AllBytes(grown + 400, 1600, 0));
    MemFree(grown);

    // A pooled block grows within its class without moving, then moves.
    auto* small = static_cast<unsigned char*>(MemAlloc(10));
    std::memset(small, 0x11, 10);
    EXPECT_EQ(MemRealloc(small, 16), small);
    // The move lands in a recycled block full of old bytes.
    void* dirty = MemAllocNoZero(32);
    std::memset(dirty, 0xcd, 32);
    MemFree(dirty);
    // 17 bytes no longer fit the 16-byte class, so the block moves to the 32-byte class, where the
    // block freed just above is first in line.
    auto* moved = static_cast<unsigned char*>(MemRealloc(small, 17));
    ASSERT_EQ(moved, dirty);
    EXPECT_EQ(MemoryManager::BlockSizeOfPooled(moved), 32);
    EXPECT_TRUE(AllBytes(moved, 10, 0x11));
    EXPECT_TRUE(AllBytes(moved + 16, 1, 0));
    EXPECT_EQ(MemRealloc(moved, 32), moved);
    // Bytes 17 to 31 were not part of the 17-byte request and held 0xcd before the move, so zeros
    // here show that the growth did not expose old contents.
    EXPECT_TRUE(AllBytes(moved + 16, 16, 0)) << "growth in place finds zeros";
    MemFree(moved);

    void* fresh = MemRealloc(nullptr, 40);
    EXPECT_TRUE(AllBytes(fresh, 40, 0));
    MemFree(fresh);
}

TEST(MemoryManager, LargeBlocksGrowInPlaceWithinTheirRoom) {
    int64_t before = MemoryManager::TotalLarge();
    auto* p = static_cast<unsigned char*>(MemAllocNoZero(300));
    std::memset(p, 0x5a, 300);
    // 300 bytes have room up to 320: the size word and the total follow the growth.
    EXPECT_EQ(MemRealloc(p, 320), p);
    EXPECT_TRUE(AllBytes(p, 300, 0x5a));
    EXPECT_TRUE(AllBytes(p + 300, 20, 0));
    EXPECT_EQ(WordBefore(p, 16), 320u);
    EXPECT_EQ(MemoryManager::TotalLarge(), before + 320);
    // One byte past the room of 320 forces a move. Only 300 bytes were ever written, so the 21
    // after them must read as zero.
    auto* moved = static_cast<unsigned char*>(MemRealloc(p, 321));
    ASSERT_NE(moved, p);
    EXPECT_TRUE(AllBytes(moved, 300, 0x5a));
    EXPECT_TRUE(AllBytes(moved + 300, 21, 0));

    // Grown a byte at a time to 1 MB, the block moves at most four times per
    // doubling, and every new byte is zero.
    int moves = 0;
    size_t size = 321;
    for (; size < (size_t{1} << 20); ++size) {
        // The block holds size bytes at this point, so the request adds exactly one, at index
        // size. It must arrive as zero and is then marked, so that a later move that lost it would
        // show in the final check.
        auto* next = static_cast<unsigned char*>(MemRealloc(moved, size + 1));
        if (next != moved) ++moves;
        moved = next;
        ASSERT_EQ(moved[size], 0) << size;
        moved[size] = 0x77;
    }
    // Going from 321 bytes to 1048576 is a factor of about 3267, a little under 12 doublings,
    // which allows 48 moves at four each.
    EXPECT_LE(moves, 4 * 12);
    EXPECT_TRUE(AllBytes(moved, 300, 0x5a));
    EXPECT_TRUE(AllBytes(moved + 321, size - 321, 0x77));
    EXPECT_EQ(MemoryManager::TotalLarge(), before + static_cast<int64_t>(size));
    MemFree(moved);
    EXPECT_EQ(MemoryManager::TotalLarge(), before);
}

TEST(MemoryManager, ReallocInPlaceStoresTheResult) {
    void* p = MemAlloc(8);
    void* variable = p;
    // Going from the 8-byte class to a large block forces a move, so the caller's variable can
    // only be right if the new address was written back through the pointer.
    void* result = MemoryManager::ReallocInPlace(&variable, 600, __FILE__, __LINE__);
    EXPECT_EQ(variable, result);
    EXPECT_NE(variable, p);
    MemFree(variable);
}

TEST(MemoryManager, InteriorPointersBelongToTheirLargeBlock) {
    int64_t before = MemoryManager::TotalLarge();
    auto* large = static_cast<unsigned char*>(MemAlloc(1000));
    unsigned char* interior = MakeInterior(large, 64);
    EXPECT_TRUE(MemoryManager::OwnsBlock(interior));

    // Freeing an interior pointer changes nothing: the total still counts all 1000 bytes, and the
    // block stays usable below.
    MemFree(interior);  // the owner frees the whole block, not the part
    EXPECT_EQ(MemoryManager::TotalLarge(), before + 1000);

    // Within the rest of the block it stays put...
    EXPECT_EQ(MemRealloc(interior, 936), interior);
    // ...beyond it the block must move: the rest is only 936 bytes long.
    std::memset(interior, 0x33, 936);
    // The contents are copied to a block of their own and the enclosing block stays alive, which
    // is why both are freed afterwards.
    auto* moved = static_cast<unsigned char*>(MemRealloc(interior, 5000));
    ASSERT_NE(moved, interior);
    EXPECT_TRUE(AllBytes(moved, 936, 0x33));
    EXPECT_TRUE(AllBytes(moved + 936, 5000 - 936, 0));
    std::memset(moved, 1, 5000);
    MemFree(moved);
    MemFree(large);
    EXPECT_EQ(MemoryManager::TotalLarge(), before);
}

TEST(MemoryManager, ForeignAndUnknownPointersAreNotOwned) {
    void* plain = std::malloc(64);
    int local = 0;
    EXPECT_FALSE(MemoryManager::OwnsBlock(nullptr));
    EXPECT_FALSE(MemoryManager::OwnsBlock(plain));
    EXPECT_EQ(MemoryManager::BlockSizeOfPooled(plain), 0);
    EXPECT_EQ(MemoryManager::BlockSizeOfPooled(&local), 0);
    // A refusal must leave the pointer untouched, because MemFree below still has to release it.
    EXPECT_FALSE(MemoryManager::ReleasePooled(plain));
    // A block of the general heap goes back to it.
    MemFree(plain);
}

TEST(MemoryManager, PooledPrimitives) {
    // The largest class is 256 bytes. This call reports a larger request with null and does not
    // fall back to a large block.
    EXPECT_EQ(MemoryManager::AllocPooled(257, true), nullptr);
    void* p = MemoryManager::AllocPooled(20, true);
    EXPECT_EQ(MemoryManager::BlockSizeOfPooled(p), 32);
    EXPECT_TRUE(AllBytes(p, 20, 0));
    EXPECT_TRUE(MemoryManager::ReleasePooled(p));
    EXPECT_EQ(MemoryManager::AllocPooled(32, false), p);
    MemFree(p);
}

// Workers (and, when asked, the main thread, which takes the manager's
// lock by another road) allocate, fill, check and free at once.
void ExpectThreadsNeverShareABlock(int workers, bool withMainThread) {
    struct Held {
        unsigned char* p;
        size_t n;
    };
    const int sides = workers + (withMainThread ? 1 : 0);
    // The outer vector gets its full size before any thread starts, so each thread changes only
    // its own element and needs no lock.
    std::vector<std::vector<Held>> held(sides);
    std::atomic<int> corrupted{0};
    auto work = [&](int id) {
        // A fixed seed for each thread repeats the same sequence of sizes on every run, though not
        // the same interleaving.
        std::mt19937 rng(id + 1);
        const unsigned char tag = static_cast<unsigned char>(0xa0 + id);
        std::vector<Held>& mine = held[id];
        for (int round = 0; round < 60; ++round) {
            for (int i = 0; i < 400; ++i) {
                // Sizes run from 1 to 320, so about one request in five exceeds 256 bytes and
                // takes the large-block path.
                size_t n = 1 + rng() % 320;
                auto* p = static_cast<unsigned char*>(MemAllocNoZero(n));
                std::memset(p, tag, n);
                mine.push_back({p, n});
            }
            std::vector<Held> kept;
            for (size_t i = 0; i < mine.size(); ++i) {
                // Each thread fills its blocks with its own tag, so a foreign byte means that two
                // threads were given overlapping memory.
                if (!AllBytes(mine[i].p, mine[i].n, tag)) ++corrupted;
                // Every second block is kept for the next round, so a thread's holdings level off
                // at about 400 blocks and both old and new ones are checked each time.
                if (i % 2) kept.push_back(mine[i]);
                else MemFree(mine[i].p);
            }
            mine.swap(kept);
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) threads.emplace_back(work, w);
    if (withMainThread) work(workers);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(corrupted.load(), 0);

    std::vector<unsigned char*> all;
    for (auto& side : held)
        for (Held& h : side) all.push_back(h.p);
    // After sorting, an address handed out twice would stand next to its twin. The threads have
    // been joined, so this thread may read their lists and free their blocks.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (unsigned char* p : all) MemFree(p);
}

TEST(MemoryManager, TwoThreadsNeverShareABlock) { ExpectThreadsNeverShareABlock(2, false); }

TEST(MemoryManager, TheMainThreadAndWorkersNeverShareABlock) { ExpectThreadsNeverShareABlock(2, true); }

TEST(MemoryManagerDeathTest, SizeBeyondTheHeaderIsOutOfMemory) {
    // The threadsafe style runs the test binary afresh for each death check instead of continuing
    // from a bare fork, which matters once threads have been in use. The headless flag and the
    // redirected output are set in the child and do not reach the tests that follow.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // "No operation returns null": a size the 32-bit header cannot hold ends
    // the process like any other allocation failure.
    EXPECT_EXIT(
        {
            g_HeadlessMode = true;
            JoinStdoutToStderr();
            MemoryManager::AllocRaw(size_t{1} << 33, __FILE__, __LINE__, false);
        },
        testing::ExitedWithCode(255), "Out of Memory allocating 8589934592 bytes");
    // This size, 4294967280, fits in 32 bits by itself, but the 16-byte header brings it to
    // exactly 2^32, which would wrap to 0.
    EXPECT_EXIT(
        {
            g_HeadlessMode = true;
            JoinStdoutToStderr();
            MemAlloc(UINT32_MAX - 15);
        },
        testing::ExitedWithCode(255), "Out of Memory allocating 4294967280 bytes");
}

// MemFree accepts a block of the general heap, but MemRealloc treats one as a fatal error and
// stops the process.
TEST(MemoryManagerDeathTest, ReallocOfAForeignPointerStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            void* plain = std::malloc(32);
            MemRealloc(plain, 64);
        },
        "Why are we reallocing a block that we didn't alloc\\?!");
}

#ifdef TEST_ASAN
TEST(MemoryManagerDeathTest, SanitizerSeesMisuseOfPooledBlocks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The volatile pointer keeps the compiler from dropping a store whose result is never read.
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile unsigned char*>(MemAlloc(16));
            MemFree(const_cast<unsigned char*>(p));
            p[3] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile unsigned char*>(MemAlloc(10));
            p[12] = 1;  // inside the class size but past the request
        },
        "AddressSanitizer");
    // The second free must be reported at once, before the block could enter the free list twice
    // and be handed to two owners.
    EXPECT_DEATH(
        {
            void* p = MemAlloc(40);
            MemFree(p);
            MemFree(p);
        },
        "freed twice");
    // A 300-byte block has room for 320, so index 310 is memory the manager holds but the caller
    // did not ask for.
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile unsigned char*>(MemAlloc(300));
            p[310] = 1;  // in the large block's room, past its size
        },
        "AddressSanitizer");
}
#endif

namespace {

// A file that cannot be opened gives the same empty string as an empty one, so a comparison with
// "" also passes when the log has not created its file yet.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[256];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

// Builds the expected bytes of one record: the tag, the text length as four bytes with the lowest
// first, then the text without a terminator. A length of 511 is stored as ff 01 00 00.
std::string EventRecord(const std::string& text) {
    uint32_t n = static_cast<uint32_t>(text.size());
    std::string r = "EVNT";
    for (int i = 0; i < 4; ++i) r += static_cast<char>((n >> (8 * i)) & 0xff);
    return r + text;
}

}  // namespace

TEST(EventLog, RecordsAreTaggedLengthPrefixedAndCut) {
    EventLog_WriteRecord("nothing open: %d", 1);  // no log: nothing happens

    std::string path = TempPath("eventlog_records.bin");
    // A file left by an earlier run would make the check for still-buffered data fail.
    std::remove(path.c_str());
    unsigned char storage[1024];
    EventLog log;
    log.buffer = storage;
    log.capacity = sizeof storage;
    log.fileName = path.c_str();
    g_EventLog = &log;
    EventLog_WriteRecord("room %d", 5);
    std::string longText(600, 'x');
    EventLog_WriteRecord("%s", longText.c_str());
    // The log and its buffer are locals, so the global pointer must be cleared before they go out
    // of scope.
    g_EventLog = nullptr;
    EXPECT_EQ(ReadFile(path), "") << "still buffered";
    log.Flush();
    // The records take 14 and 519 bytes, together 533, so both fit the 1024-byte buffer and reach
    // the file only through Flush. The 600-character text is cut to 511.
    EXPECT_EQ(ReadFile(path), EventRecord("room 5") + EventRecord(std::string(511, 'x')));
    std::remove(path.c_str());
}

TEST(EventLog, WritesLargerThanTheBufferBypassIt) {
    std::string path = TempPath("eventlog_bypass.bin");
    std::remove(path.c_str());
    // The log is told of only 32 bytes; the 16 behind them keep their pattern unless a write
    // overruns the buffer.
    unsigned char storage[32 + 16];
    std::memset(storage, 0xee, sizeof storage);
    EventLog log;
    log.buffer = storage;
    log.capacity = 32;
    log.fileName = path.c_str();

    std::string small(10, 'a'), big(100, 'b'), tail(5, 'c');
    log.Write(small.data(), small.size());
    // 100 bytes cannot fit the buffer and go straight to the file. The 10 bytes already waiting
    // must be written first, or the file would lose the order of the calls.
    log.Write(big.data(), big.size());
    log.Write(tail.data(), tail.size());
    log.Flush();
    EXPECT_EQ(ReadFile(path), small + big + tail);
    EXPECT_TRUE(AllBytes(storage + 32, 16, 0xee)) << "nothing written past the buffer";
    std::remove(path.c_str());

    EventLog unbuffered;
    unbuffered.fileName = path.c_str();
    // With no buffer set, the bytes must be in the file right after Write, without a Flush.
    unbuffered.Write(small.data(), small.size());
    EXPECT_EQ(ReadFile(path), small);
    std::remove(path.c_str());
}
