// The developer tools' costs. Goals: an idle profiler costs at most 1 ns at
// an instrumented place; 1,000 sections in a profiled frame at most 100 us;
// the overlay's frame end with 100 markers and its bars and FPS line at
// most 50 us on the null device.
#include <benchmark/benchmark.h>

#include "Core/ProfileSections.h"
#include "Core/RunFlags.h"
#include "Debug/Profiler.h"
#include "Graphics/DebugOverlay.h"
#include "Graphics_API/Graphics_Support.h"
#include "NullDeviceFrames.h"

namespace {

// An instrumented place while nothing is profiled: the switch's test.
void BM_IdleProfilerPlace(benchmark::State& state) {
    g_ProfilingThisFrame = false;
    for (auto _ : state) {
        Profile_Begin(PROFILE_KIND_BUILTIN, 7);
        benchmark::ClobberMemory();
        Profile_End();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IdleProfilerPlace);

// A profiled frame of 1,000 sections: ten phases of a hundred calls each
// under the step, as a frame of an interpreted game opens them.
void BM_ProfiledFrame1000Sections(benchmark::State& state) {
    Profiler_Init(nullptr, 0);
    Profiler_SetDebugMode(true);
    for (auto _ : state) {
        Profiler_BeginFrame();
        Profiler_BeginStep();
        for (uint32_t phase = 0; phase < 10; ++phase) {
            Profiler_Begin(PROFILE_KIND_PHASE, phase);
            for (uint32_t call = 0; call < 99; ++call) {
                Profiler_Begin(PROFILE_KIND_BUILTIN, call % 20);
                Profiler_End();
            }
            Profiler_End();
        }
        Profiler_EndStep();
        Profiler_EndFrame();
        // The debugger takes the samples each status reply.
        if (Profiler_SampleCount() > 1 << 20) Profiler_Reset();
    }
    Profiler_Shutdown();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ProfiledFrame1000Sections);

// The overlay's frame end with 100 markers, the bars and the FPS line.
void BM_OverlayFrame100Markers(benchmark::State& state) {
    if (!StartNullDevice(state, 640, 480)) return;
    BuiltinImages_SetEngineTable();
    DebugFlagWord = DEBUG_OVERLAY_TIMING;
    for (auto _ : state) {
        Graphics_StartFrame();
        for (int i = 0; i < 99; ++i) {
            DebugOverlay_BeginMarker(DEBUG_MARKER_UPDATE, "Update");
            DebugOverlay_EndMarker();
        }
        Graphics_EndFrame(false);
    }
    DebugFlagWord = 0;
    Graphics_Shutdown();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlayFrame100Markers);

}  // namespace
