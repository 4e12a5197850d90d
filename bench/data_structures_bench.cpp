// Data-structure workloads the game leans on: map look-ups by string key,
// list appends and sorts, grid region operations.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/Random.h"
#include "Support/Support_Data_Structures.h"

namespace {

// String values from key_0 up to key_(n-1), made before a benchmark's loop and freed by the
// destructor after it, so neither cost is timed.
struct Keys {
    std::vector<ScriptValue> values;
    explicit Keys(int n) {
        values.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            ScriptValue_InitUndefined(&values[size_t(i)]);
            ScriptValue_SetString(&values[size_t(i)], ("key_" + std::to_string(i)).c_str());
        }
    }
    ~Keys() {
        for (ScriptValue& v : values) ScriptValue_Free(&v);
    }
};

// Each round fills a new map, so every Set inserts a key that is not there yet; making and
// destroying the map are timed along with the look-ups.
void BM_MapSetGet100k(benchmark::State& state) {
    Keys keys(100000);
    ScriptValue value;
    ScriptValue_InitReal(&value, 1);
    for (auto _ : state) {
        CDS_Map map;
        for (const ScriptValue& k : keys.values) map.Set(&k, &value, nullptr);
        double sum = 0;
        // Find's result is used unchecked because the loop above has just set every key. The sum
        // gives the look-ups a visible use, so the compiler cannot drop them.
        for (const ScriptValue& k : keys.values) sum += map.Find(&k)->value.real;
        benchmark::DoNotOptimize(sum);
    }
    // 100,000 sets and 100,000 look-ups per round.
    state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_MapSetGet100k)->Unit(benchmark::kMillisecond);

void BM_ListAppend(benchmark::State& state) {
    ScriptValue value;
    ScriptValue_InitReal(&value, 0);
    for (auto _ : state) {
        CDS_List list;
        for (int i = 0; i < state.range(0); ++i) {
            value.real = i;
            list.Add(&value);
        }
        benchmark::DoNotOptimize(list.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListAppend)->Arg(100000);

void BM_ListSort(benchmark::State& state) {
    ScriptValue value;
    ScriptValue_InitReal(&value, 0);
    for (auto _ : state) {
        // Filling is left out of the time. The list is new and the seed the same in each round, so
        // every sort gets the same unsorted numbers; a list kept from the round before would
        // already be in order.
        state.PauseTiming();
        CDS_List list;
        Random_SetSeed(42);
        for (int i = 0; i < state.range(0); ++i) {
            value.real = Random_Real(1000);
            list.Add(&value);
        }
        state.ResumeTiming();
        list.Sort(true);
    }
}
BENCHMARK(BM_ListSort)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_GridRegionOps(benchmark::State& state) {
    CDS_Grid grid(256, 256);
    CDS_Grid source(256, 256);
    ScriptValue one;
    ScriptValue_InitReal(&one, 1);
    ScriptValue sum;
    ScriptValue_InitUndefined(&sum);
    for (auto _ : state) {
        // Setting the cells back to 1 first stops the additions below from piling up from round to
        // round.
        grid.RegionOp(DS_GRID_SET, 0, 0, 255, 255, &one);
        grid.RegionOp(DS_GRID_ADD, 10, 10, 200, 200, &one);
        grid.DiskOp(DS_GRID_MULTIPLY, 128, 128, 60, &one);
        grid.GridRegionOp(DS_GRID_ADD, &source, 0, 0, 127, 127, 64, 64);
        grid.GetSum(&sum, 0, 0, 255, 255);
        benchmark::DoNotOptimize(sum.real);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_GridRegionOps)->Unit(benchmark::kMicrosecond);

} // namespace
