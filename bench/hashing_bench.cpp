// The runtime's shared small algorithms: name hashing, the name map's
// lookups and the random generator run on every variable access and in the
// game's simulation.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Platform/CProbeMap.h"
#include "Platform/Crc32.h"
#include "Platform/Murmur3.h"
#include "Platform/Random.h"

namespace {

const char kName[] = "fencer_position_previous_x";

void BM_Crc32String(benchmark::State& state) {
    Crc32_InitTable();
    for (auto _ : state) benchmark::DoNotOptimize(Crc32_String(kName));
    state.SetBytesProcessed(state.iterations() * (sizeof kName - 1));
}
BENCHMARK(BM_Crc32String);

void BM_Murmur3Name(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Hash_NameMurmur3(kName));
    state.SetBytesProcessed(state.iterations() * (sizeof kName - 1));
}
BENCHMARK(BM_Murmur3Name);

// Lookups of present names in a map of n variable names.
void BM_CProbeMapFind(benchmark::State& state) {
    std::vector<std::string> names;
    for (int i = 0; i < state.range(0); ++i) names.push_back("variable_name_" + std::to_string(i));
    CProbeMap map(128);
    for (int i = 0; i < state.range(0); ++i) map.Insert(names[i].c_str(), i);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.FindSlot(names[next].c_str()));
        if (++next == names.size()) next = 0;
    }
}
BENCHMARK(BM_CProbeMapFind)->Arg(100)->Arg(1000)->Arg(10000);

void BM_RandomNext(benchmark::State& state) {
    Random_SetSeed(2101988);
    for (auto _ : state) benchmark::DoNotOptimize(Random_NextUInt32());
}
BENCHMARK(BM_RandomNext);

}  // namespace
