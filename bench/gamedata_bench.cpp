// Loading the game data: the container walk with every registered reader
// over the game's own data, and kdat building and dumping it.
#include <benchmark/benchmark.h>


#include <cstdio>
#include <string>
#include <vector>

#include "Runner/Runner_Form.h"
#include "kdat/Kdat.h"
#include "support/FontDirs.h"

namespace {

const std::string kData = SourceDir() + "/data";

// Built on the first call and kept for the rest of the run. The load and dump benchmarks call this
// before their loops, so the build is not in their times.
const std::vector<uint8_t>& GameData() {
    static const std::vector<uint8_t> bytes = kdat::BuildGameData(kData, GameDataSearchDirs());
    return bytes;
}

void BM_LoadGameData(benchmark::State& state) {
    const std::vector<uint8_t>& built = GameData();
    for (auto _ : state) {
        std::vector<uint8_t> block = built;  // the readers may rewrite records
        uint32_t n = static_cast<uint32_t>(block.size());
        bool ok = GameData_PreScan(block.data(), n) && GameData_LoadChunks(block.data(), n);
        if (!ok) state.SkipWithError(GameData_LastError());
        // Runs after a failed load too, and before the block that the readers worked on goes out
        // of scope at the end of the round.
        GameData_Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(built.size()));
}
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMicrosecond);

// Calls the builder directly, since GameData() would build once and then hand back the kept bytes.
void BM_KdatBuild(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kdat::BuildGameData(kData, GameDataSearchDirs()));
}
BENCHMARK(BM_KdatBuild)->Unit(benchmark::kMillisecond);

void BM_KdatDump(benchmark::State& state) {
    const std::vector<uint8_t>& built = GameData();
    // Writing to the null device keeps disk and terminal speed out of the figure.
    FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) benchmark::DoNotOptimize(kdat::Dump(built.data(), built.size(), sink));
    std::fclose(sink);
}
BENCHMARK(BM_KdatDump)->Unit(benchmark::kMicrosecond);

}  // namespace
