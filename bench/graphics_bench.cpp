// 10,000 textured quads per frame from one texture page through the batch:
// CPU cost per frame on the null device, and frames per second with draw
// calls per frame on OpenGL (needs a display; skipped without one). And whole
// room frames: N instances whose Draw events draw a rectangle and a triangle
// (one run) or a rectangle and a circle (two layouts: a break each), through
// the step, the application surface, the views and the GUI pass. And a
// tilemap of 16-pixel tiles drawn in a 960 x 600 view: a 512 x 512-cell map
// should cost what a 64 x 64 one does, as cells outside the view are never
// visited.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/engine/Run/TestGame.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Graphics/Graphics_Tilemap.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/NullDevice.h"
#include "Graphics_API/VertexBatch.h"
#include "RatioSummary.h"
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

// ---- whole room frames ----

bool g_withCircles = false;

void ShapesDraw(int, CInstance* self, CInstance*) {
    Draw_Rectangle(self->x, self->y, self->x + 6, self->y + 6, false);
    if (g_withCircles) Draw_Circle(self->x + 3, self->y + 10, 3, false);
    else Draw_Triangle(self->x, self->y + 8, self->x + 6, self->y + 8, self->x + 3, self->y + 13, false);
}

void RunRoom(benchmark::State& state, GraphicsWindow* window) {
    using namespace testgame;
    g_DrawState = {0xFFFFFF, 1.0f, 0.0f, false};
    if (!Graphics_Init(window, kWidth, kHeight, 0)) {
        state.SkipWithError("no device");
        return;
    }
    Reset();
    Draw_Init();
    FrameHooks saved = g_FrameHooks;
    g_FrameHooks.start_frame = Graphics_StartFrame;
    g_FrameHooks.draw_frame = Graphics_DrawFrame;
    g_FrameHooks.end_frame = Graphics_EndFrame;
    ObjDef shape("shape");
    shape.events = {{EVENT_DRAW, 0, 1}};
    RoomDef room("room");
    const int count = static_cast<int>(state.range(0));
    g_withCircles = state.range(1) != 0;
    for (int i = 0; i < count; i++) room.instances.push_back({(i * 7) % 620, (i * 13) % 460, 0, 100001 + i});
    CurrentHandler() = ShapesDraw;
    std::string error;
    if (!Start(Build({shape}, {room}), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    AlternateSync = true;
    Frame_Run();  // the application surface is made, shaders compile
    uint64_t calls = g_BatchDrawCalls;
    for (auto _ : state) Frame_Run();
    double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls_per_frame"] = benchmark::Counter(static_cast<double>(g_BatchDrawCalls - calls) / frames);
    state.counters["frames_per_second"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    Reset();
    g_FrameHooks = saved;
    Texture_FreeAll();
    Graphics_Shutdown();
}

void BM_RoomFrame_NullDevice(benchmark::State& state) {
    Gfx_SetBackend(GFXBACKEND_NULL);
    NullDevice_Config().keepLog = false;
    RunRoom(state, nullptr);
}
// Args: instances, circles (0: rectangles and triangles in one run).
BENCHMARK(BM_RoomFrame_NullDevice)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_RoomFrame_OpenGL(benchmark::State& state) {
    GraphicsWindow* window = TestWindow_CreateHidden(kWidth, kHeight);
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    Gfx_SetBackend(GFXBACKEND_GL);
    RunRoom(state, window);
    TestWindow_Destroy(window);
    Gfx_SetBackend(GFXBACKEND_NULL);
}
BENCHMARK(BM_RoomFrame_OpenGL)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- tilemaps ----

// Background 0: a 256 x 256 tile set of 16 x 16 tiles, 256 of them; every
// cell holds a tile, some mirrored, flipped or turned.
void BM_TilemapDraw_NullDevice(benchmark::State& state) {
    Gfx_SetBackend(GFXBACKEND_NULL);
    NullDevice_Config().keepLog = false;
    if (!Graphics_Init(nullptr, 960, 600, 0)) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<uint32_t> pixels(256 * 256, 0xFF808080u);
    Background_Init();
    Background_AddEmpty();
    static int32_t frames[256];
    for (int i = 0; i < 256; ++i) frames[i] = i;
    CBackgroundClass* set = Background_Get(0);
    set->width = set->height = 256;
    set->texture = Texture_CreateFromPixels(256, 256, pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
    set->tile_width = set->tile_height = 16;
    set->tile_columns = 16;
    set->frames_per_tile = 1;
    set->tile_count = 256;
    set->tile_ids = frames;

    const int side = static_cast<int>(state.range(0));
    std::vector<uint32_t> cells(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<uint32_t>(1 + i % 255) | (i % 7 == 0 ? 7u << 28 : 0u);
    TilemapDrawSource map{0, 0, 0, side, side, 0, cells.data(), 0x7FFFFFFFu};
    const int view[4] = {100, 80, 1060, 680};  // 960 x 600, inside either map
    Graphics_StartFrame();
    for (auto _ : state) {
        Tilemap_Draw(view, nullptr, &map, 0, 0, 0);
        Batch_Flush();
    }
    Graphics_EndFrame(true);
    set->tile_ids = nullptr;
    Background_Shutdown();
    Texture_FreeAll();
    Graphics_Shutdown();
}
BENCHMARK(BM_TilemapDraw_NullDevice)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

// The tilemap goals: at most 100 us per draw of the large map, within 1.2x
// of the small one.
int main(int argc, char** argv) {
    return RatioSummary_Main(argc, argv,
                             {{"512 cells", "BM_TilemapDraw_NullDevice/512", "BM_TilemapDraw_NullDevice/64", 1, 1.2},
                              {"512 abs", "BM_TilemapDraw_NullDevice/512", "BM_TilemapDraw_NullDevice/64", 1,
                               100000, true}});
}
