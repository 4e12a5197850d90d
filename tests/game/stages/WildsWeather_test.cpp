// The wilds' rain and the champion's fire in rPlayground: the rain's lean
// and count, its releases, the side rule; the pyre's colour; a fire that
// clings to an instance for a second.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Particle/Particle_Main.h"
#include "fencer/Camera.h"
#include "game/GameRun.h"
#include "game/stages/Placed.h"
#include "match/GeneralUtilities.h"
#include "modes/PlayerColoursAndTimeText.h"

namespace wilds_weather_test {

using gametest::Builtin;
using gametest::InGame;
using gametest::Placed;
using gametest::SetFrame;
using gametest::Step;
using gametest::Gone;
using namespace ksl;


// The drops a rain made in one step at frame t with an intensity.
std::vector<Particle> OneStep(CInstance* rain, double t, double intensity) {
    Set(rain, kslVar_intensity, intensity);
    SetFrame(t);
    const size_t before = gametest::LiveParticles(Real(rain, kslVar_particleSystem)).size();
    Step(rain);
    const std::vector<Particle>& all = gametest::LiveParticles(Real(rain, kslVar_particleSystem));
    return std::vector<Particle>(all.begin() + before, all.end());
}

// At frame 0 the rain falls straight down, intensity x 20 drops a step,
// from 8 px above the view over its width and 160 px each side; at other
// frames it leans up to 5 degrees and bursts up to intensity x 35.
TEST(Rain, LeansAndBurstsByTheFrame) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* rain = Placed(obj::Rain, 0, 0);
        EXPECT_EQ(Real(rain, kslVar_intensity), 1);
        EXPECT_EQ(Real(rain, kslVar_depth), 250);
        const double left = cameraLeft(self, self), right = cameraRight(self, self), top = cameraTop(self, self);
        const std::vector<Particle> straight = OneStep(rain, 0, 1);
        ASSERT_EQ(straight.size(), 20u);
        for (const Particle& p : straight) {
            EXPECT_GE(p.direction, 268 - 1e-3);
            EXPECT_LE(p.direction, 272 + 1e-3);
            EXPECT_GE(p.x, left - 160 - 1e-3);
            EXPECT_LE(p.x, right + 160 + 1e-3);
            EXPECT_NEAR(p.y, top - 8, 1e-3);
            EXPECT_GE(p.speed, 13 - 1e-3);
            EXPECT_LE(p.speed, 13.5 + 1e-3);
        }
        const struct {
            double t, intensity;
            size_t drops;
        } cases[] = {{0, 0.2, 4}, {0, 0.05, 1}, {0, 0, 0}, {94.2477796, 1, 35}, {94.2477796, 0.2, 7}};
        for (const auto& c : cases) {
            EXPECT_EQ(OneStep(rain, c.t, c.intensity).size(), c.drops) << c.t << " " << c.intensity;
        }
        // At f = 190 pi / 2 it leans its farthest: 275 degrees, give or take 2.
        for (const Particle& p : OneStep(rain, 298.4513021, 1)) {
            EXPECT_GE(p.direction, 273 - 1e-3);
            EXPECT_LE(p.direction, 277 + 1e-3);
        }
        // Paused, it stands: no drop moves or comes.
        const std::vector<Particle> before = gametest::LiveParticles(Real(rain, kslVar_particleSystem));
        make(self, self, obj::PauseController);
        Step(rain);
        const std::vector<Particle>& after = gametest::LiveParticles(Real(rain, kslVar_particleSystem));
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(after.back().y, before.back().y);
        killEvery(self, self, obj::PauseController);
    });
}

// Destroy, room end and game end release the same things: the first
// releases them, the others find nothing and leave later systems be.
TEST(Rain, ThreeReleasesInARowAreHarmless) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* rain = Placed(obj::Rain, 0, 0);
        const double sys = Real(rain, kslVar_particleSystem);
        OneStep(rain, 0, 1);
        Event_Perform(rain, rain, EVENT_OTHER, OTHER_ROOM_END);
        EXPECT_EQ(ParticleSystem_Get(Int(sys)), nullptr);
        const double later = Call(kslFunc_part_system_create, self, self).Real();
        Event_Perform(rain, rain, EVENT_OTHER, OTHER_GAME_END);
        Event_Perform(rain, rain, EVENT_DESTROY, 0);
        EXPECT_NE(ParticleSystem_Get(Int(later)), nullptr);
        for (const CompiledNameCell* v : {&kslVar_particleSystem, &kslVar_particleEmitter, &kslVar_particleType}) {
            EXPECT_EQ(Real(rain, *v), -1) << v->name;
        }
        Call(kslFunc_part_system_destroy, self, self, later);
        Gone(rain);
    });
}

// With the view centred on the room no rain falls; toward either edge it
// grows to full.
TEST(RainOnSides, HeavierTowardTheRoomsEnds) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* rain = Placed(obj::Rain, 0, 0);
        CInstance* sides = Placed(obj::RainOnSides, 0, 0);
        const double half = Real(self, kslVar_room_width) / 2;
        Step(sides);
        EXPECT_NEAR(Real(rain, kslVar_intensity), std::fabs(cameraCenterX(self, self) - half) / half, 1e-9);
        Gone(sides);
        Gone(rain);
    });
}

// The pyre takes the colour of the last bracket entry's player, and keeps
// its own without a tournament; it releases its particles when it goes.
TEST(Pyre, TakesTheChampionsColour) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* plain = Placed(obj::Pyre, 100, 150);
        EXPECT_EQ(Real(plain, kslVar_image_blend), 0xFFFFFF) << "no tournament: its own colours";
        const double sys = Real(plain, kslVar_particleSystem);
        for (double t = 0; t < 30; ++t) {
            SetFrame(t);
            Step(plain);
        }
        EXPECT_EQ(gametest::LiveParticles(sys).size(), 5u + 6u) << "smoke every 6th frame, embers every 5th";
        Event_Perform(plain, plain, EVENT_OTHER, OTHER_ROOM_END);
        EXPECT_EQ(ParticleSystem_Get(Int(sys)), nullptr);
        Event_Perform(plain, plain, EVENT_DESTROY, 0);
        Gone(plain);

        CInstance* tournament = RunningRoom->CreateInstance(0, 0, obj::Tournament);
        const double history = Builtin("ds_list_create").Real();
        for (double champion : {0.0, 1.0}) {
            const double round = Builtin("ds_list_create").Real();
            Builtin("ds_list_add", round, champion);
            Builtin("ds_list_add", history, round);
        }
        Set(tournament, kslVar_bracketHistory, history);
        CInstance* pyre = Placed(obj::Pyre, 100, 150);
        EXPECT_EQ(Real(pyre, kslVar_image_blend), getPlayerColor(self, self, 2)) << "the last entry's player 1 + 1";
        Event_Perform(pyre, pyre, EVENT_DESTROY, 0);
        Gone(pyre);
        Gone(tournament);
    });
}

// A fire follows its instance with the pyre's particles; it ends after 60
// steps, or at once when its instance is gone; one that follows nothing
// only waits out its time.
TEST(OnFire, BurnsForASecondOrUntilItsTargetIsGone) {
    const char* scenario = R"({"room": "rPlayground", "frames": 70,
        "instances": [{"object": "Pyre", "x": 300, "y": 150}, {"object": "Block", "x": 100, "y": 100},
                      {"object": "OnFire", "x": 0, "y": 0}, {"object": "OnFire", "x": 0, "y": 0}]})";
    double followX = 0, fires59 = -1, fires60 = -1, firesAfterGone = -1;
    gametest::Run run = gametest::RunGame(
        scenario,
        [] {
            std::vector<CInstance*> fires = gametest::All(obj::OnFire);
            Set(fires[0], kslVar_follow, Id(gametest::First(obj::Block)));
        },
        [&](const sim::SimStep& s) {
            if (s.step == 2) followX = RealOf(gametest::All(obj::OnFire)[0]->id, kslVar_x);
            if (s.step == 9) fires59 = gametest::InstanceCount(obj::OnFire);
            if (s.step == 10) {
                CInstance* self = gametest::System();
                kill(self, self, Id(gametest::First(obj::Block)));
            }
            if (s.step == 11) firesAfterGone = gametest::InstanceCount(obj::OnFire);
            if (s.step == 58) fires59 = gametest::InstanceCount(obj::OnFire);
            if (s.step == 60) fires60 = gametest::InstanceCount(obj::OnFire);
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(followX, 100) << "it moves to its instance";
    EXPECT_EQ(firesAfterGone, 1) << "gone with its instance";
    EXPECT_EQ(fires59, 1) << "the idle one lives its 60 steps";
    EXPECT_EQ(fires60, 0);
}

}  // namespace wilds_weather_test
