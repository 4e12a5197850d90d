// The ready-made effects: their two systems, their particle counts and
// lives, the speed scale of fast rooms, and rain over the whole room.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "engine/Particle/ParticleFixture.h"

namespace {

class EffectTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        room.width = 400;
        room.height = 300;
        saved = RunningRoom;
        RunningRoom = &room;
        g_ParticleServices.framesPerSecond = [] { return fps; };
        fps = 30;
    }
    void TearDown() override {
        RunningRoom = saved;
        g_ParticleServices = ParticleServices{};
        ParticleTest::TearDown();
    }

    static const std::vector<Particle>& Above() { return ParticleSystem_Get(Effect_AboveSystem())->particles; }

    CRoomClass room;
    CRoomClass* saved = nullptr;
    static inline int32_t fps = 30;
};

TEST_F(EffectTest, TheSpeedScaleOfFastRooms) {
    struct Case {
        int speed, fps;
        float scale;
    };
    for (const Case& c : {Case{30, 30, 1}, Case{20, 60, 1}, Case{60, 60, 0.5f}, Case{60, 40, 0.75f},
                          Case{60, 55, 0.5f}, Case{60, 25, 1}}) {
        room.speed = c.speed;
        fps = c.fps;
        EXPECT_FLOAT_EQ(Effect_SpeedScale(), c.scale) << c.speed << " at " << c.fps;
    }
}

TEST_F(EffectTest, RecipesMakeTheirParticles) {
    struct Case {
        int kind, size;
        int count;
        int lifeLeast, lifeMost;
    };
    const Case cases[] = {
        {EF_EXPLOSION, 0, 21, 10, 15}, {EF_RING, 1, 1, 13, 15},      {EF_ELLIPSE, 2, 1, 18, 20},
        {EF_FIREWORK, 5, 150, 20, 30}, {EF_FIREWORK, 0, 75, 15, 25}, {EF_SMOKE, 2, 16, 50, 50},
        {EF_SMOKEUP, 0, 6, 25, 25},    {EF_STAR, 0, 1, 20, 20},      {EF_SPARK, 1, 1, 25, 25},
        {EF_FLARE, 2, 1, 30, 30},      {EF_CLOUD, 1, 1, 100, 100},   {EF_RAIN, 2, 9, 60, 60},
        {EF_SNOW, 1, 3, 150, 150},     {12, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Effect_Create(false, c.kind, 100, 100, c.size, 0xFFFFFF);
        ASSERT_EQ(static_cast<int>(Above().size()), c.count) << c.kind;
        for (const Particle& p : Above()) {
            ASSERT_GE(p.lifetime, c.lifeLeast) << c.kind;
            ASSERT_LE(p.lifetime, c.lifeMost) << c.kind;
        }
        Effect_Clear();
    }
    // The systems and all 35 types exist even for a kind that makes nothing.
    EXPECT_TRUE(ParticleSystem_Exists(Effect_BelowSystem()));
    EXPECT_EQ(ParticleType_Create(), 35);
}

TEST_F(EffectTest, ASmallExplosionEndsInBlackAndEffectsGoBelowOrAbove) {
    Effect_Create(true, EF_EXPLOSION, 50, 60, 0, 0x00FF00);
    const std::vector<Particle>& below = ParticleSystem_Get(Effect_BelowSystem())->particles;
    ASSERT_EQ(below.size(), 21u);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(below[i].colour, 0x00FF00u);
    EXPECT_EQ(below.back().colour, 0u);
    EXPECT_EQ(ParticleSystem_Get(Effect_BelowSystem())->depth, 100000);
    EXPECT_EQ(ParticleSystem_Get(Effect_AboveSystem())->depth, -100000);
    EXPECT_TRUE(Above().empty());

    // Room start clears them; a destroyed effect system is made again.
    Particles_RoomStart();
    EXPECT_TRUE(below.empty());
    ParticleSystem_Destroy(Effect_AboveSystem());
    Effect_Create(false, EF_STAR, 0, 0, 1, 0);
    EXPECT_EQ(Above().size(), 1u);
}

// At speed 60 kept at 60 frames a second an effect lives twice the steps
// and moves half as far in each.
TEST_F(EffectTest, AFastRoomStretchesTheEffect) {
    Effect_Create(false, EF_SMOKEUP, 100, 100, 1, 0);
    const float slowSpeed = Above().front().speed;
    const int slowLife = Above().front().lifetime;
    Effect_Clear();
    room.speed = 60;
    fps = 60;
    Effect_Create(false, EF_SMOKEUP, 100, 100, 1, 0);
    EXPECT_EQ(Above().front().lifetime, 2 * slowLife);
    EXPECT_GE(Above().front().speed, 2.5f);
    EXPECT_LE(Above().front().speed, 3.0f);
    EXPECT_GE(slowSpeed, 5.0f);
    EXPECT_EQ(ParticleType_Get(Above().front().type)->size.increment, -0.005f);
}

// Rain ignores the point: it falls from just above the room across its
// width and a fifth more; snow starts 60 pixels further left.
TEST_F(EffectTest, RainAndSnowCoverTheRoom) {
    for (int i = 0; i < 200; ++i) Effect_Create(false, EF_RAIN, -500, -500, 2, 0);
    float least = 1e9f, most = -1e9f;
    for (const Particle& p : Above()) {
        least = std::fmin(least, p.x), most = std::fmax(most, p.x);
        ASSERT_TRUE(p.y >= -30 && p.y < -10) << p.y;
        ASSERT_EQ(p.direction, 260);
    }
    EXPECT_GE(least, 0);
    EXPECT_LT(most, 480);
    EXPECT_GT(most, 460) << "across the width and a fifth";
    EXPECT_LT(least, 20);
    Effect_Clear();
    for (int i = 0; i < 100; ++i) Effect_Create(false, EF_SNOW, 0, 0, 0, 0);
    least = 1e9f;
    for (const Particle& p : Above()) least = std::fmin(least, p.x);
    EXPECT_GE(least, -60);
    EXPECT_LT(least, -40);
}

}  // namespace
