// The scenario tests/fixtures/sim/particles-dust.json: a fencer starts
// running and stops, raising dust at its feet while its speed changes; the
// dust lives in Particles' dust system and dies away, and in a window it
// shows about the fencer's feet.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Particle/Particle_Main.h"
#include "game/Level.h"
#include "game/fencer/BodyOnScreen.h"
#include "match/GeneralUtilities.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr int kFullSpeed = 24, kLetGo = 40, kStands = 53;  // steps of the scenario

double DustSystem() { return RealOf(obj::Particles, kslVar_dustSystem); }

TEST(DustScenario, DustRisesWhileTheSpeedChangesAndDiesAway) {
    std::vector<int> counts;
    const gametest::Run run = RunGame(Fixture("particles-dust.json"), {}, [&](const sim::SimStep&) {
        counts.push_back(Builtin("part_particles_count", DustSystem()).Int());
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_EQ(counts.size(), 120u);
    EXPECT_GT(counts[2], 0) << "the first step raises dust (the input comes a step later)";
    // At full speed no grain is added: the count only falls.
    for (int step = kFullSpeed + 2; step < kLetGo; ++step) EXPECT_LE(counts[step], counts[step - 1]) << step;
    EXPECT_GT(counts[kLetGo + 3], counts[kLetGo]) << "slowing down raises more";
    EXPECT_EQ(counts[kStands + 31], 0) << "the last grain lives at most 30 steps";
    EXPECT_EQ(counts.back(), 0);
}

// The same steps drawn twice, the second time with the dust moved out of
// sight: the pixels that differ are the dust, and they lie about the feet.
TEST(DustScenario, TheDustShowsAboutTheFencersFeet) {
    ChecksTheWindow();
    if (!OnOwnDisplay("DustScenario.TheDustShowsAboutTheFencersFeet")) return;
    constexpr int kLook = 19;
    sim::Scenario scenario = sim::Scenario_Parse("particles-dust", Fixture("particles-dust.json"));
    scenario.frames = kLook + 1;
    scenario.expect.clear();  // the plain run's, checked above
    Frame frames[2];
    double feetX = 0;
    int grains = 0;
    RoomOnSurface on{};
    for (int hidden = 0; hidden < 2; ++hidden) {
        const gametest::Run run = RunInWindow(scenario, [&](const sim::SimStep& s) {
            if (s.step == 0 && hidden) ParticleSystem_SetPosition(static_cast<int>(DustSystem()), 0, 100000);
            if (s.step != kLook) return;
            frames[hidden] = ReadApplicationSurface();
            feetX = Real(First(obj::YellowPlayer), kslVar_x);
            on = ViewOnSurface();
            grains = static_cast<int>(LiveParticles(DustSystem()).size());
        });
        ASSERT_EQ(run.code, 0) << run.error;
        ASSERT_GT(frames[hidden].pixels.size(), 0u) << "no frame read back";
    }
    ASSERT_GT(grains, 0);
    int dust = 0, nearFeet = 0;
    for (int y = 0; y < frames[0].height; ++y) {
        for (int x = 0; x < frames[0].width; ++x) {
            const size_t i = static_cast<size_t>(y) * frames[0].width + x;
            if (frames[0].pixels[i] == frames[1].pixels[i]) continue;
            ++dust;
            const double roomX = (x - on.left) / on.sx, roomY = (y - on.top) / on.sy;
            nearFeet += std::fabs(roomX - feetX) <= 20 && roomY >= 150 - 20 && roomY <= 150 + 4;
        }
    }
    EXPECT_GE(dust, 10) << "the dust shows";
    EXPECT_GE(nearFeet, dust * 0.95) << nearFeet << " of " << dust << " about the feet at x " << feetX;
}

}  // namespace
