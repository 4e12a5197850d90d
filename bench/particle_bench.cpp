// Particles: 10,000 live particles of four mixed types (sparks, smoke,
// snow and dust: gravity, wiggles, fades, random colours, additive
// blending) stepped once per frame, goal at most 1 ms; and the same
// particles drawn as shape quads on the null device, goal at most 2 ms.
#include <benchmark/benchmark.h>

#include "NullDeviceFrames.h"
#include "Graphics_API/TexturesM.h"
#include "Graphics/Graphics_Texture.h"
#include "Particle/Particle_Main.h"
#include "Platform/Random.h"

namespace {

constexpr int kParticles = 10000, kWidth = 640, kHeight = 480;
constexpr int kForever = 1000000000;  // the population stays as it is

// One system holding a quarter of the particles of each type, spread over
// the view.
int MakeParticles() {
    Particles_Reset();
    Random_SetSeed(1);
    const int system = ParticleSystem_Create(-1, true);
    const int emitter = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, emitter, 0, kWidth, 0, kHeight, PS_SHAPE_RECTANGLE, PS_DISTR_LINEAR);

    const int spark = ParticleType_Create();
    ParticleType_SetShape(spark, PT_SHAPE_SPARK);
    ParticleType_SetBlend(spark, true);
    ParticleType_SetSpeed(spark, 1, 3, -0.001f, 0);
    ParticleType_SetDirection(spark, 0, 360, 0, 0);
    ParticleType_SetGravity(spark, 0.05f, 270);
    ParticleType_SetColour2(spark, 0x00FFFF, 0x0000FF);
    ParticleType_SetAlpha2(spark, 1, 0);

    const int smoke = ParticleType_Create();
    ParticleType_SetShape(smoke, PT_SHAPE_SMOKE);
    ParticleType_SetSize(smoke, 0.5f, 1, 0.001f, 0.05f);
    ParticleType_SetSpeed(smoke, 0.5f, 0.5f, 0, 0);
    ParticleType_SetDirection(smoke, 80, 100, 0, 10);
    ParticleType_SetColour3(smoke, 0x808080, 0x404040, 0x202020);
    ParticleType_SetAlpha3(smoke, 0, 0.5f, 0);

    const int snow = ParticleType_Create();
    ParticleType_SetShape(snow, PT_SHAPE_SNOW);
    ParticleType_SetSize(snow, 0.1f, 0.25f, 0, 0);
    ParticleType_SetOrientation(snow, 0, 360, 2, 5, false);
    ParticleType_SetSpeed(snow, 1, 2, 0, 0.2f);
    ParticleType_SetDirection(snow, 240, 300, 0, 20);
    ParticleType_SetColourRGB(snow, 200, 255, 200, 255, 220, 255);

    const int dust = ParticleType_Create();
    ParticleType_SetShape(dust, PT_SHAPE_DISK);
    ParticleType_SetSize(dust, 0.05f, 0.1f, 0, 0.01f);
    ParticleType_SetSpeed(dust, 0.2f, 0.5f, 0, 0.025f);
    ParticleType_SetDirection(dust, 0, 180, 0, 0.05f);
    ParticleType_SetGravity(dust, 0.01f, 270);
    ParticleType_SetColourMix(dust, 0xA0B4BE, 0x8CA0AA);

    for (int type : {spark, smoke, snow, dust}) {
        ParticleType_SetLife(type, kForever, kForever);
        ParticleEmitter_Burst(system, emitter, type, kParticles / 4);
    }
    return system;
}

void BM_ParticleStep10k(benchmark::State& state) {
    const int system = MakeParticles();
    for (auto _ : state) ParticleSystem_Update(system);
    state.counters["particles"] = ParticleSystem_ParticleCount(system);
    state.SetItemsProcessed(state.iterations() * kParticles);
    Particles_Reset();
}
BENCHMARK(BM_ParticleStep10k)->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw10k_NullDevice(benchmark::State& state) {
    if (!StartNullDevice(state, kWidth, kHeight)) return;
    const int system = MakeParticles();
    TimeFrames(state, kWidth, kHeight, kParticles, [&] { ParticleSystem_DrawIt(system); });
    Particles_Reset();
    Particle_FreeTextures();
    Texture_FreeAll();
    Graphics_Shutdown();
}
BENCHMARK(BM_ParticleDraw10k_NullDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
