// The wilds' water in rPlayground and rWildsCenter: the strip an area lays,
// the tiles' bobbing, a waterfall's drops bursting into mist, and what the
// falls own going with the room.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Particle/Particle_Main.h"
#include "game/GameRun.h"
#include "game/stages/Placed.h"
#include "match/GeneralUtilities.h"

namespace wilds_water_test {

using gametest::Builtin;
using gametest::InGame;
using gametest::Placed;
using gametest::SetFrame;
using gametest::Step;
using namespace ksl;

double Count(int32_t object) { return Builtin("instance_number", object).Real(); }

TEST(WaterArea, LaysATileEveryThirtyTwoPixelsAndGoes) {
    InGame("rPlayground", [](CInstance* self) {
        const struct {
            double width, tiles;
        } cases[] = {{972.8, 31}, {960, 30}, {33, 2}, {32, 1}, {0, 0}};
        for (const auto& c : cases) {
            CInstance* area = Placed(obj::WaterArea, 8, 168, c.width / 16, 1);
            EXPECT_EQ(Count(obj::Water), c.tiles) << c.width;
            EXPECT_FALSE(Exists(self, self, Id(area))) << "the area goes";
            const std::vector<CInstance*> tiles = gametest::All(obj::Water);
            if (!tiles.empty()) {
                EXPECT_EQ(Real(tiles.back(), kslVar_x), 8 + 32 * (c.tiles - 1)) << c.width;
                EXPECT_EQ(Real(tiles.back(), kslVar_y), 168);
                EXPECT_EQ(Real(tiles.back(), kslVar_depth), -51) << "in front of the fencers";
                EXPECT_NEAR(Real(tiles.back(), kslVar_image_speed), 0.6, 1e-6);
            }
            killEvery(self, self, obj::Water);
        }
    });
}

// The tiles bob 4 px about the laid line with the match's frame count,
// each 0.3 rad behind its left neighbour: neighbours never differ by more
// than 1.2 px.
TEST(Water, BobsWithTheFrameCountNeighboursClose) {
    InGame("rPlayground", [](CInstance*) {
        Placed(obj::WaterArea, 0, 168, 60, 1);
        const std::vector<CInstance*> tiles = gametest::All(obj::Water);
        ASSERT_EQ(tiles.size(), 30u);
        for (double t : {0.0, 17.0, 250.0, 1001.0}) {
            SetFrame(t);
            for (CInstance* tile : tiles) Step(tile);
            for (size_t i = 0; i < tiles.size(); ++i) {
                const double y = Real(tiles[i], kslVar_y);
                EXPECT_NEAR(y, 168 + 4 * std::sin((i * 10 + t) * 0.03), 1e-4) << t << " tile " << i;
                if (i > 0) EXPECT_LE(std::fabs(y - Real(tiles[i - 1], kslVar_y)), 1.2 + 1e-4) << t << " tile " << i;
            }
        }
    });
}

// A drop a step; each drop that dies makes one mist particle where it
// died. Paused, the spray stands still.
TEST(ParticleWaterfall, EveryDyingDropMakesOneMist) {
    InGame("rPlayground", [](CInstance* self) {
        CInstance* fall = Placed(obj::ParticleWaterfall, 160, 40);
        const double sys = Real(fall, kslVar_pSys);
        const double water = Real(fall, kslVar_pWater), mist = Real(fall, kslVar_pMist);
        auto count = [&](double type) {
            int n = 0;
            for (const Particle& p : gametest::LiveParticles(sys)) n += p.alive && p.type == Int(type);
            return n;
        };
        for (int step = 1; step <= 60; ++step) {
            Step(fall);
            ASSERT_EQ(count(water) + count(mist), step) << "one drop a step, each dead one a mist";
        }
        EXPECT_GE(count(mist), 60 - 35);
        EXPECT_LE(count(mist), 60 - 30);
        for (const Particle& p : gametest::LiveParticles(sys)) {
            if (p.type == Int(water)) EXPECT_GT(p.y, 36) << "drops fall";
        }
        const std::vector<Particle> before = gametest::LiveParticles(sys);
        make(self, self, obj::PauseController);
        for (int step = 0; step < 5; ++step) Step(fall);
        ASSERT_EQ(gametest::LiveParticles(sys).size(), before.size()) << "paused: nothing new";
        EXPECT_EQ(gametest::LiveParticles(sys).back().y, before.back().y) << "paused: nothing moves";
    });
}

// Its system, emitter and types go at the room's end or its destroy,
// once: a second release finds nothing and does nothing.
TEST(ParticleWaterfall, ReleasesWhatItOwnsOnce) {
    InGame("rPlayground", [](CInstance* self) {
        for (int firstEvent : {EVENT_OTHER, EVENT_DESTROY}) {
            CInstance* fall = Placed(obj::ParticleWaterfall, 160, 40);
            const double sys = Real(fall, kslVar_pSys);
            Step(fall);
            ASSERT_NE(ParticleSystem_Get(Int(sys)), nullptr);
            const int other = firstEvent == EVENT_OTHER ? OTHER_ROOM_END : 0;
            Event_Perform(fall, fall, firstEvent, other);
            EXPECT_EQ(ParticleSystem_Get(Int(sys)), nullptr);
            for (const CompiledNameCell* v : {&kslVar_pSys, &kslVar_pEmit, &kslVar_pWater, &kslVar_pMist}) {
                EXPECT_EQ(Real(fall, *v), -1) << v->name;
            }
            // A system made since may take the old id: the second release
            // must leave it be.
            const double again = Call(kslFunc_part_system_create, self, self).Real();
            Event_Perform(fall, fall, EVENT_DESTROY, 0);
            Event_Perform(fall, fall, EVENT_OTHER, OTHER_ROOM_END);
            EXPECT_NE(ParticleSystem_Get(Int(again)), nullptr);
            Call(kslFunc_part_system_destroy, self, self, again);
            Builtin("instance_deactivate_object", fall->id);
        }
    });
}

// rWildsCenter's falls: three waterfalls spraying, the edge sounds playing
// 160 px in from both ends and the falls' own loop; leaving the room stops
// the edges and releases the waterfalls' systems.
TEST(Waterfalls, TheCentresFallsPlayAndGoWithTheRoom) {
    std::vector<double> voices, systems;
    std::vector<bool> before, after;
    bool released = false;
    auto audible = [](double voice) {
        return Builtin("audio_is_playing", voice).True() && Builtin("audio_sound_get_gain", voice).Real() > 0;
    };
    gametest::Run run = gametest::RunGame(
        R"({"game": "gorvath-test.kdat", "room": "rWildsCenter", "frames": 6})", {},
        [&](const sim::SimStep& s) {
            if (s.step == 1) {
                EXPECT_EQ(Count(obj::ParticleWaterfall), 3);
                for (CInstance* fall : gametest::All(obj::ParticleWaterfall)) {
                    systems.push_back(Real(fall, kslVar_pSys));
                    EXPECT_EQ(gametest::LiveParticles(systems.back()).size(), 2u) << "a drop a step";
                }
                voices = {RealOf(obj::WaterfallRoomEdges, kslVar_leftSound),
                          RealOf(obj::WaterfallRoomEdges, kslVar_rightSound),
                          RealOf(obj::WaterfallSounds, kslVar_soundLoop)};
                for (double voice : voices) before.push_back(audible(voice));
                Builtin("room_goto", rm::rPlayground);
            }
            if (s.step == 3) {
                for (double voice : voices) after.push_back(audible(voice));
                released = true;
                for (double sys : systems) released = released && ParticleSystem_Get(Int(sys)) == nullptr;
            }
        },
        {.audio = true});
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(before, std::vector<bool>({true, true, true}));
    EXPECT_EQ(std::vector<bool>(after.begin(), after.begin() + 2), std::vector<bool>({false, false}))
        << "the edges stop with the room";
    EXPECT_TRUE(released);
}

}  // namespace wilds_water_test
