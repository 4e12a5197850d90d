// The particles owner through the runner's core: its two systems are
// advanced once per engine step unless the game is paused, and drawn every
// frame, flames under dust.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Particle/Particle_Main.h"
#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "match/GeneralUtilities.h"

namespace {

using namespace ksl;

int Owned(const CompiledNameCell& var) { return static_cast<int>(RealOf(obj::Particles, var)); }

// The age of the oldest particle of a system (-1: none).
int OldestAge(int system) {
    const std::vector<Particle>& live = gametest::LiveParticles(system);
    return live.empty() ? -1 : live.front().age;
}

TEST(Particles, FrozenButDrawnWhilePaused) {
    gametest::BuiltinSpy spy({"part_system_drawit"});
    std::vector<std::vector<int>> ages;
    std::vector<std::vector<std::string>> drawn;
    gametest::Run run = gametest::RunGame(
        "{\"room\": \"rPlayground\", \"frames\": 3}",
        [&] {
            CInstance* self = gametest::System();
            spy.Install();
            // A long-lived particle in each system.
            const int type = ParticleType_Create();
            ParticleType_SetLife(type, 100, 100);
            for (const CompiledNameCell* system : {&kslVar_torchSystem, &kslVar_dustSystem})
                ParticleSystem_CreateParticles(Owned(*system), 10, 10, type, 1);
            make(self, self, obj::PauseController);
        },
        [&](const sim::SimStep& s) {
            CInstance* self = gametest::System();
            if (s.step == 1) kill(self, self, obj::PauseController);
            ages.push_back({OldestAge(Owned(kslVar_torchSystem)), OldestAge(Owned(kslVar_dustSystem))});
            drawn.push_back(spy.calls);
            spy.calls.clear();
        });
    ASSERT_EQ(run.code, 0) << run.error;
    // System 0 holds the flames, 1 the dust; each drawn in every frame.
    const std::vector<std::string> both = {"part_system_drawit 0", "part_system_drawit 1"};
    EXPECT_EQ(drawn, (std::vector<std::vector<std::string>>{both, both, both}));
    EXPECT_EQ(ages, (std::vector<std::vector<int>>{{0, 0}, {0, 0}, {1, 1}})) << "stepped only once unpaused";
}

// The systems are the engine's to leave alone; the dust's grains fade in
// and out.
TEST(Particles, TwoManualSystemsWithTheirTypes) {
    gametest::Run run = gametest::RunGame("{\"frames\": 1}", [] {
        const int torch = Owned(kslVar_torchSystem), dust = Owned(kslVar_dustSystem);
        EXPECT_EQ(torch, 0);
        EXPECT_EQ(dust, 1);
        for (int system : {torch, dust}) {
            const ParticleSystem* ps = ParticleSystem_Get(system);
            ASSERT_NE(ps, nullptr);
            EXPECT_FALSE(ps->autoUpdate);
            EXPECT_FALSE(ps->autoDraw);
        }
        EXPECT_EQ(ParticleSystem_Get(dust)->depth, 0);
        const ParticleType* flame = ParticleType_Get(Owned(kslVar_torchParticle));
        const ParticleType* grain = ParticleType_Get(Owned(kslVar_dustParticle));
        ASSERT_NE(flame, nullptr);
        ASSERT_NE(grain, nullptr);
        EXPECT_EQ(flame->gravityAmount, 0.02f);
        EXPECT_EQ(flame->gravityDirection, 90);
        EXPECT_EQ(grain->gravityAmount, 0.01f);
        EXPECT_EQ(grain->gravityDirection, 270);
        EXPECT_EQ(std::vector<float>({grain->alpha1, grain->alpha2, grain->alpha3}), (std::vector<float>{0, 0.1f, 0}));
        EXPECT_EQ(std::vector<float>({grain->size.min, grain->size.max, grain->size.increment, grain->size.wiggle}),
                  (std::vector<float>{0.3f, 0.5f, 0.01f, 0.005f}));
    });
    ASSERT_EQ(run.code, 0) << run.error;
}

}  // namespace
