#pragma once
// The drawing benchmarks' frame loop on the null device: a fresh device of
// the given size (its command log off, the draw state reset), one untimed
// frame, then timed frames; each frame sets the whole view and calls `draw`.

#include <benchmark/benchmark.h>

#include "Graphics/Graphics_DrawState.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/NullDevice.h"

// Starts the device; false (and the benchmark skipped) when it will not start.
inline bool StartNullDevice(benchmark::State& state, int width, int height) {
    Gfx_SetBackend(GFXBACKEND_NULL);
    NullDevice_Config().keepLog = false;
    g_DrawState = {0xFFFFFF, 1.0f, 0.0f, false};
    if (Graphics_Init(nullptr, width, height, 0)) return true;
    state.SkipWithError("no device");
    return false;
}

template <class Draw>
void TimeFrames(benchmark::State& state, int width, int height, int items, Draw draw) {
    auto frame = [&] {
        Graphics_StartFrame();
        Graphics_SetViewArea(0, 0, width, height, 0);
        draw();
        Graphics_EndFrame(true);
    };
    frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * items);
}
