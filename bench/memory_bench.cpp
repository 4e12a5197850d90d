// Placeholder until the memory manager lands: plain malloc/free of small blocks.
#include <benchmark/benchmark.h>

#include <cstdlib>

static void BM_MallocFreeSmall(benchmark::State& state) {
    for (auto _ : state) {
        void* p = std::malloc(static_cast<size_t>(state.range(0)));
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_MallocFreeSmall)->Arg(16)->Arg(64)->Arg(256);
