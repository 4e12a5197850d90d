// Small-block allocation: the memory manager's pools against plain
// malloc/free, for one block at a time and for a batch of mixed sizes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "Platform/MemoryManager.h"
#include "RatioSummary.h"

namespace {

void* ManagerAlloc(size_t n) { return MemAllocNoZero(n); }
void ManagerFree(void* p) { MemFree(p); }
void* HeapAlloc(size_t n) { return std::malloc(n); }
void HeapFree(void* p) { std::free(p); }

template <void* (*Alloc)(size_t), void (*Free)(void*)>
void BM_AllocFree(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* p = Alloc(size);
        benchmark::DoNotOptimize(p);
        Free(p);
    }
}

// 4096 live blocks of 8..256 bytes, freed in a shuffled order: many pages
// per pool, and no last-in first-out luck.
template <void* (*Alloc)(size_t), void (*Free)(void*)>
void BM_MixedBatch(benchmark::State& state) {
    constexpr int kBlocks = 4096;
    std::mt19937 rng(7);
    std::vector<size_t> sizes(kBlocks);
    for (size_t& s : sizes) s = 8 + rng() % 249;
    std::vector<int> order(kBlocks);
    for (int i = 0; i < kBlocks; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<void*> blocks(kBlocks);
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i) blocks[i] = Alloc(sizes[i]);
        benchmark::ClobberMemory();
        for (int i : order) Free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_AllocFree, ManagerAlloc, ManagerFree)->Name("Manager/AllocFree")->RangeMultiplier(2)->Range(8, 256);
BENCHMARK_TEMPLATE(BM_AllocFree, HeapAlloc, HeapFree)->Name("Malloc/AllocFree")->RangeMultiplier(2)->Range(8, 256);
BENCHMARK_TEMPLATE(BM_MixedBatch, ManagerAlloc, ManagerFree)->Name("Manager/MixedBatch");
BENCHMARK_TEMPLATE(BM_MixedBatch, HeapAlloc, HeapFree)->Name("Malloc/MixedBatch");

// The goal: the manager's allocate+free within 1.5x of malloc's.
int main(int argc, char** argv) {
    std::vector<RatioLine> lines;
    static const char* const sizes[] = {"8", "16", "32", "64", "128", "256"};
    for (const char* size : sizes)
        lines.push_back({size, std::string("Manager/AllocFree/") + size, std::string("Malloc/AllocFree/") + size, 1, 1.5});
    lines.push_back({"mixed", "Manager/MixedBatch", "Malloc/MixedBatch", 4096, 1.5});
    return RatioSummary_Main(argc, argv, lines);
}
