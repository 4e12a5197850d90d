#pragma once
// Particle tests start from empty tables and a seeded generator, and may
// replay the generator to say which values a step should have drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Core/RunFlags.h"
#include "Particle/Particle_Main.h"
#include "Platform/Random.h"

// Layer mode for the rooms and the particles alike.
inline void UseLayerMode(bool on) {
    LayerMode = on;
    g_ParticleServices.layerMode = on ? +[] { return true; } : nullptr;
}

class ParticleTest : public ::testing::Test {
protected:
    static constexpr int32_t kSeed = 1234;

    void SetUp() override {
        Particles_Reset();
        Random_SetSeed(kSeed);
    }
    void TearDown() override { Particles_Reset(); }

    // A new system with one emitter over the region.
    int SystemWithEmitter(int* emitter, float xmin, float xmax, float ymin, float ymax, int shape, int distribution) {
        const int system = ParticleSystem_Create(-1, true);
        *emitter = ParticleEmitter_Create(system);
        ParticleEmitter_SetRegion(system, *emitter, xmin, xmax, ymin, ymax, shape, distribution);
        return system;
    }

    static const Particle& Only(int system) {
        const ParticleSystem* ps = ParticleSystem_Get(system);
        EXPECT_TRUE(ps && ps->particles.size() == 1);
        return ps->particles.front();
    }

    // The generator's whole state, to see whether something drew from it.
    struct GeneratorState {
        uint32_t words[16];
        uint32_t index;
        bool operator==(const GeneratorState& o) const {
            return index == o.index && std::equal(words, words + 16, o.words);
        }
    };
    static GeneratorState Generator() {
        GeneratorState g;
        Random_GetState(g.words, &g.index);
        return g;
    }
};
