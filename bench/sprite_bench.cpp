// Sprites: 10,000 sprite draws per frame on the null device, half of them
// off the view (culled before any vertex is made); and the precise test of
// two rotated 64 x 64 sprites over a full overlap that misses, which walks
// every pixel of the overlap; and one vector frame of 5,000 fill triangles
// over 2,600 points with 2,600 fringe edges, anti-aliased.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "NullDeviceFrames.h"
#include "Graphics/Graphics_DrawState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Graphics_API/NullDevice.h"
#include "Object/Instance_Services.h"
#include "Platform/MemoryManager.h"
#include "Function/Function_Graphics.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Vector.h"

namespace {

constexpr int kDraws = 10000, kWidth = 640, kHeight = 480;

// Sixteen 16 x 16 sprites whose frames lie on one 256 x 16 page, as sprites
// of the game data do.
struct PageSprites {
    std::vector<TexturePageEntry> entries;
    std::vector<CSprite> sprites = std::vector<CSprite>(16);

    PageSprites() {
        std::vector<uint32_t> pixels(256 * 16, 0xFF336699u);
        int page = Texture_CreateFromPixels(256, 16, pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
        for (int i = 0; i < 16; ++i)
            entries.push_back({static_cast<int16_t>(i * 16), 0, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)});
        for (int i = 0; i < 16; ++i) {
            CSprite& s = sprites[i];
            s.width = s.height = 16;
            s.xorigin = s.yorigin = 8;
            s.frame_count = 1;
            s.entries = static_cast<TexturePageEntry**>(MemAlloc(sizeof(TexturePageEntry*)));
            s.entries[0] = &entries[i];
            s.ComputeCullRadius();
        }
    }
};

// Runs frames on the null device, each drawing what `draw` draws over the
// view; `Scene` is made once the device is up and gone before it stops.
template <class Scene>
void RunFrames(benchmark::State& state) {
    if (!StartNullDevice(state, kWidth, kHeight)) return;
    {
        Scene scene;
        TimeFrames(state, kWidth, kHeight, Scene::kItems, [&] { scene.Draw(); });
    }
    Texture_FreeAll();
    Graphics_Shutdown();
}

struct HalfOffView : PageSprites {
    static constexpr int kItems = kDraws;
    void Draw() {
        for (int i = 0; i < kDraws; ++i) {
            CSprite& s = sprites[static_cast<size_t>(i) & 15];
            float x = static_cast<float>((i * 7) % (kWidth - 16)) + 8, y = static_cast<float>((i * 13) % (kHeight - 16)) + 8;
            if (i & 1) x -= 2000;  // off the view's left edge
            s.Draw(0, x, y);
        }
    }
};

void BM_SpriteDraws10k_HalfOffView_NullDevice(benchmark::State& state) { RunFrames<HalfOffView>(state); }
BENCHMARK(BM_SpriteDraws10k_HalfOffView_NullDevice)->Unit(benchmark::kMicrosecond);

void BM_CollideSprite_Rotated64_FullOverlapMiss(benchmark::State& state) {
    // A is solid everywhere, B nowhere: no pixel hits, every one is tested.
    std::vector<uint32_t> solid(64 * 64, 0xFFFFFFFFu), clear(64 * 64, 0);
    CSprite a, b;
    a.LoadFromPixels(solid.data(), 64, 64, 1, true, true, false, 32, 32, true);
    b.LoadFromPixels(clear.data(), 64, 64, 1, true, true, false, 32, 32, true);
    // Both at (100, 100), turned 30 and 45 degrees: the boxes of the turned
    // frames, about 91 pixels across, overlap whole.
    const IntRect box{54, 54, 146, 146};
    bool hit = false;
    for (auto _ : state) {
        hit = a.CollideSprite(0, box, 100, 100, 1, 1, 30, &b, 0, box, 100, 100, 1, 1, 45);
        benchmark::DoNotOptimize(hit);
    }
    if (hit) state.SkipWithError("the masks should not meet");
}
BENCHMARK(BM_CollideSprite_Rotated64_FullOverlapMiss)->Unit(benchmark::kMicrosecond);

// A ring of 1,300 points outside and 1,300 inside, a strip of 2,600
// triangles between them with 2,400 more across the inside, a fringe edge
// on every point: one solid-filled shape placed once.
void VectorRing(CSprite& s) {
    constexpr int kRing = 1300;
    VectorSubshape sub;
    sub.fill = 0;
    for (int i = 0; i < 2 * kRing; ++i) {
        const float a = 6.2831853f * static_cast<float>(i % kRing) / kRing, r = i < kRing ? 4000.0f : 3000.0f;
        sub.points.insert(sub.points.end(), {r * std::cos(a), r * std::sin(a)});
        sub.fill_normals.insert(sub.fill_normals.end(), {std::cos(a), std::sin(a)});
    }
    for (int i = 0; i < kRing; ++i) {
        const uint16_t o = static_cast<uint16_t>(i), n = static_cast<uint16_t>((i + 1) % kRing);
        sub.triangles.insert(sub.triangles.end(), {o, n, static_cast<uint16_t>(kRing + i)});
        sub.triangles.insert(sub.triangles.end(), {n, static_cast<uint16_t>(kRing + n), static_cast<uint16_t>(kRing + i)});
        sub.fill_edges.insert(sub.fill_edges.end(), {o, n, static_cast<uint16_t>(kRing + i), static_cast<uint16_t>(kRing + n)});
    }
    for (int i = 0; i < 2400; ++i)
        sub.triangles.insert(sub.triangles.end(), {static_cast<uint16_t>(kRing), static_cast<uint16_t>(kRing + 1 + i % (kRing - 2)),
                                                   static_cast<uint16_t>(kRing + 2 + i % (kRing - 2))});
    sub.point_count = sub.fill_normal_count = 2 * kRing;
    sub.triangle_count = static_cast<int32_t>(sub.triangles.size() / 3);
    sub.fill_edge_count = static_cast<int32_t>(sub.fill_edges.size() / 2);

    auto shape = std::make_unique<VectorShape>();
    shape->type = VECTOR_ITEM_SHAPE;
    VectorStyleGroup g;
    auto fill = std::make_unique<VectorSolidFill>();
    fill->type = VECTOR_FILL_SOLID;
    fill->colour = 0xFF336699u;
    g.fills.push_back(std::move(fill));
    g.fill_count = 1;
    g.subshapes.push_back(std::move(sub));
    g.subshape_count = 1;
    shape->groups.push_back(std::move(g));
    shape->group_count = 1;
    s.vector = new VectorData;
    s.vector->items.push_back(std::move(shape));
    s.vector->item_count = 1;
    VectorPlacement p;
    p.draw = 1;
    p.matrix.m[0][0] = p.matrix.m[1][1] = p.matrix.m[2][2] = p.matrix.m[3][3] = 1;
    VectorFrame f;
    f.placements.push_back(p);
    f.placement_count = 1;
    s.vector->timeline.frames.push_back(std::move(f));
    s.vector->timeline.frame_count = 1;
    s.kind = SPRITE_VECTOR;
    s.frame_count = 1;
}

struct AntialiasedRing {
    static constexpr int kItems = 1;
    CSprite ring;
    AntialiasedRing() {
        VectorRing(ring);
        SwfAA_Enabled = true;
    }
    ~AntialiasedRing() { SwfAA_Enabled = false; }
    void Draw() { ring.DrawVectorFrame(0, 0, 0, 320, 240, 1, 1, 0, 0xFFFFFF, 1); }
};

void BM_VectorFrame5kTriangles_Antialiased_NullDevice(benchmark::State& state) { RunFrames<AntialiasedRing>(state); }
BENCHMARK(BM_VectorFrame5kTriangles_Antialiased_NullDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
