// The netplay library's per-frame byte work: the check value over a game
// state (hashed every frame) and over packet bodies. Goal: 4 KB at or
// under 10 us.
#include <benchmark/benchmark.h>

#include <string>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "FirstOf.h"
#include "GameCode.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"

namespace {

// Runs `body` inside the game, once its first room has started.
template <class Body>
void InGame(benchmark::State& state, Body body) {
    sim::SimOptions options;
    options.beforeFirstStep = [&] { body(FirstOf(obj::System)); };
    std::string error;
    if (sim::Sim_Run(sim::Scenario_Parse("bench", "{\"frames\": 1}"), options, &error) != 0) {
        state.SkipWithError(error.c_str());
    }
}

void BM_ZqCrc32(benchmark::State& state) {
    const int32_t size = int32_t(state.range(0));
    InGame(state, [&](CInstance* self) {
        double buffer = ksl::zq_makeBuffer(self, self, size);
        uint8_t* bytes = Buffer_Get(int32_t(buffer))->GetData();
        for (int32_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 131 + 7);
        for (auto _ : state) benchmark::DoNotOptimize(ksl::zq_crc32(self, self, buffer, 0, size));
        state.SetBytesProcessed(state.iterations() * size);
    });
}
BENCHMARK(BM_ZqCrc32)->Arg(1024)->Arg(4096);

}  // namespace
