// A 3D model of 1,000 triangles on the null device: drawn from its
// recording (after the first draw) against replaying its commands into the
// batch every time, 16 draws a frame. Goals: at most 5 us per recorded draw, and at least ten
// times faster than the replay.
#include <benchmark/benchmark.h>

#include "Graphics/Graphics_3D_Model.h"
#include "Graphics/Graphics_3D_Primitive.h"
#include "Graphics_API/Graphics_Display.h"
#include "Graphics_API/VertexBatch.h"
#include "NullDeviceFrames.h"
#include "RatioSummary.h"

namespace {

constexpr int kTriangles = 1000;
constexpr int kDrawsPerFrame = 16;  // frames bound the batch's buffers; 16 draws spread their cost

// One triangle list of 1,000 triangles with normals and texture coordinates.
int MakeModel() {
    const int m = Model3D_Create();
    Model3DCommand c{};
    c.type = MODEL_PRIMITIVE_BEGIN;
    c.c[0].f = 4;
    Model3D_AddCommand(m, c);
    for (int i = 0; i < 3 * kTriangles; ++i) {
        c = {};
        c.type = MODEL_VERTEX_NORMAL_TEXTURE;
        c.c[0].f = static_cast<float>(i % 64);
        c.c[1].f = static_cast<float>(i / 64);
        c.c[2].f = static_cast<float>(i % 3);
        c.c[5].f = 1;
        c.c[6].f = static_cast<float>(i % 2);
        c.c[7].f = static_cast<float>(i % 3 == 2);
        Model3D_AddCommand(m, c);
    }
    c = {};
    c.type = MODEL_PRIMITIVE_END;
    Model3D_AddCommand(m, c);
    return m;
}

// The model's commands as immediate drawing, the road a draw would take
// every time without the recording.
void Replay(int m) {
    for (const Model3DCommand& command : Model3D_Get(m)->commands) {
        const Model3DCell* c = command.c;
        if (command.type == MODEL_PRIMITIVE_BEGIN) D3DPrimitive_Begin(static_cast<int>(c[0].f), -1);
        else if (command.type == MODEL_PRIMITIVE_END) D3DPrimitive_End();
        else D3DPrimitive_VertexNormalTexture(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, c[6].f, c[7].f);
    }
    Batch_Flush();
}

template <class Draw>
void DrawModel(benchmark::State& state, Draw draw) {
    if (!StartNullDevice(state, 640, 480)) return;
    const int m = MakeModel();
    Graphics_StartFrame();
    draw(m);  // the recording, for the recorded road
    Graphics_EndFrame(true);
    for (auto _ : state) {
        Graphics_StartFrame();
        for (int i = 0; i < kDrawsPerFrame; ++i) draw(m);
        Graphics_EndFrame(true);
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerFrame);
    Model3D_FreeAll();
    Graphics_Shutdown();
}

void BM_ModelDraw_Recorded_NullDevice(benchmark::State& state) {
    DrawModel(state, [](int m) { Model3D_Draw(m, 10, 20, 30, -1); });
}
void BM_ModelDraw_Replayed_NullDevice(benchmark::State& state) { DrawModel(state, Replay); }
BENCHMARK(BM_ModelDraw_Recorded_NullDevice);
BENCHMARK(BM_ModelDraw_Replayed_NullDevice);

}  // namespace

int main(int argc, char** argv) {
    return RatioSummary_Main(
        argc, argv,
        {{"recorded", "BM_ModelDraw_Recorded_NullDevice", "BM_ModelDraw_Replayed_NullDevice", kDrawsPerFrame, 0.1},
         {"rec abs", "BM_ModelDraw_Recorded_NullDevice", "BM_ModelDraw_Replayed_NullDevice", kDrawsPerFrame,
          5000, true}});
}
