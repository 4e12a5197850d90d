// 10,000 textured quads per frame from one texture page through the batch:
// CPU cost per frame on the null device, and frames per second with draw
// calls per frame on OpenGL (needs a display; skipped without one).
#include <benchmark/benchmark.h>

#include <vector>

#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/NullDevice.h"
#include "Graphics_API/VertexBatch.h"
#include "platform/TestWindow.h"

namespace {

constexpr int kQuads = 10000, kWidth = 640, kHeight = 480;

// A 256 x 256 page cut into 16 x 16 images.
std::vector<TexturePageEntry> MakePage() {
    std::vector<uint32_t> pixels(256 * 256);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    int id = Texture_CreateFromPixels(256, 256, pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
    std::vector<TexturePageEntry> entries;
    for (int i = 0; i < 256; ++i) {
        int16_t x = static_cast<int16_t>((i % 16) * 16), y = static_cast<int16_t>((i / 16) * 16);
        entries.push_back({x, y, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(id)});
    }
    return entries;
}

void DrawFrame(std::vector<TexturePageEntry>& entries) {
    Graphics_StartFrame();
    for (int i = 0; i < kQuads; ++i) {
        TexturePageEntry* e = &entries[static_cast<size_t>(i) & 255];
        float x = static_cast<float>((i * 7) % (kWidth - 16)), y = static_cast<float>((i * 13) % (kHeight - 16));
        TexturePageEntry_DrawExt(e, 8, 8, x + 8, y + 8, 1.0f, 1.0f, 0.0f, 0xFFFFFF, 1.0f);
    }
    Graphics_EndFrame(true);
}

void Run(benchmark::State& state, GraphicsWindow* window) {
    g_DrawState = {0xFFFFFF, 1.0f, 0.0f, false};
    if (!Graphics_Init(window, kWidth, kHeight, 0)) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<TexturePageEntry> entries = MakePage();
    DrawFrame(entries);  // shaders compile on first use
    uint64_t calls = g_BatchDrawCalls;
    int64_t frames = 0;
    for (auto _ : state) {
        DrawFrame(entries);
        ++frames;
    }
    state.counters["draw_calls_per_frame"] = benchmark::Counter(
        frames ? static_cast<double>(g_BatchDrawCalls - calls) / static_cast<double>(frames) : 0.0);
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(frames * kQuads);
    Texture_FreeAll();
    Graphics_Shutdown();
}

void BM_Quads10k_NullDevice(benchmark::State& state) {
    Gfx_SetBackend(GFXBACKEND_NULL);
    NullDevice_Config().keepLog = false;
    Run(state, nullptr);
}
BENCHMARK(BM_Quads10k_NullDevice)->Unit(benchmark::kMicrosecond);

void BM_Quads10k_OpenGL(benchmark::State& state) {
    GraphicsWindow* window = TestWindow_CreateHidden(kWidth, kHeight);
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    Gfx_SetBackend(GFXBACKEND_GL);
    Run(state, window);
    TestWindow_Destroy(window);
    Gfx_SetBackend(GFXBACKEND_NULL);
}
BENCHMARK(BM_Quads10k_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
