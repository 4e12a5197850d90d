// The particle system's physics, through the built-ins in a small room:
// particles fall, rest on a static box without passing through it, a
// block of liquid spreads over a floor, a rigid group keeps its shape, the
// count holds over many steps, and groups stay contiguous.
#include <algorithm>
#include <cmath>

#include "Physics/ParticleSolver.h"
#include "engine/Physics/PhysicsFixture.h"

namespace {

using testgame::ObjDef;

class PhysicsParticleSanityTest : public PhysicsTest {
protected:
    // A room with a world stepped at 60 library steps a second, particles
    // of radius 5 pixels (10 pixels a metre).
    void SetUp() override {
        PhysicsTest::SetUp();
        StartWorld({ObjDef("oWall")});
        World()->updateSpeed = 60;
        CallAs(nullptr, "physics_particle_set_radius", {5});
    }
    // A static box of these half sizes centred at (x, y).
    static void Wall(float x, float y, float hw, float hh) { BindBox(Make(x, y), hw, hh, 0); }
    // A group filling a box; its id.
    static int BoxGroup(float x, float y, float hw, float hh, double groupFlags = 0, double flags = 0) {
        CallAs(nullptr, "physics_particle_group_begin",
               {flags, groupFlags, x, y, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0});
        CallAs(nullptr, "physics_particle_group_box", {hw, hh, 0});
        return static_cast<int>(CallAs(nullptr, "physics_particle_group_end").Real());
    }
    static void Steps(int n) {
        for (int i = 0; i < n; i++) World()->Update(30, false);
    }
    // The particles' extent in pixels.
    struct Extent {
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f, fastest = 0;
    };
    static Extent Measure() {
        Extent e;
        const float k = 1 / kScale;
        for (const PhysicsParticle& p : World()->particles) {
            e.left = std::min(e.left, p.x * k), e.right = std::max(e.right, p.x * k);
            e.top = std::min(e.top, p.y * k), e.bottom = std::max(e.bottom, p.y * k);
            e.fastest = std::max(e.fastest, std::hypot(p.vx, p.vy) * k);
        }
        return e;
    }
};

TEST_F(PhysicsParticleSanityTest, ParticlesFallAndComeToRestOnABoxInsideAContainer) {
    // A cup: floor top at y 290, walls from x 100 to 300.
    Wall(200, 300, 110, 10);
    Wall(90, 200, 10, 100);
    Wall(310, 200, 10, 100);
    const int group = BoxGroup(200, 150, 40, 40);
    ASSERT_EQ(group, 0);
    const int made = static_cast<int>(CallAs(nullptr, "physics_particle_count").Real());
    ASSERT_GT(made, 50);
    const Extent start = Measure();
    Steps(10);
    // Free fall: about g t^2 / 2 = 100 * (1/3)^2 / 2 = 5.6 pixels in 10 steps.
    const Extent falling = Measure();
    EXPECT_GT(falling.top - start.top, 3);
    EXPECT_LT(falling.top - start.top, 9);
    Steps(590);
    const Extent rest = Measure();
    EXPECT_EQ(CallAs(nullptr, "physics_particle_count").Real(), made);
    // On the floor, inside the walls, no longer moving much.
    EXPECT_LE(rest.bottom, 290 - 5 + 1);
    EXPECT_GT(rest.bottom, 290 - 5 - 3);
    EXPECT_GE(rest.left, 100 + 5 - 1);
    EXPECT_LE(rest.right, 300 - 5 + 1);
    EXPECT_LT(rest.fastest, 20);
}

TEST_F(PhysicsParticleSanityTest, ParticlesWithoutANumberForAPlaceOrSpeedDisturbNoOthers) {
    Wall(200, 300, 110, 10);
    for (int i = 0; i < 7; i++) CallAs(nullptr, "physics_particle_create", {0, 140 + 20 * i, 200, 0, 0, 255, 1, 3});
    // Scripts' numbers arrive finite; the store is written directly here.
    World()->particles[0].x = NAN;
    World()->particles[1].vx = INFINITY;
    World()->particles[1].vy = -INFINITY;
    Steps(300);
    // The endless speed became the fastest a particle goes, up and to the right.
    const PhysicsParticle& fast = World()->particles[1];
    EXPECT_TRUE(std::isfinite(fast.x) && std::isfinite(fast.y));
    EXPECT_GT(fast.x / kScale, 1000);
    for (size_t i = 2; i < 7; i++) EXPECT_NEAR(World()->particles[i].y / kScale, 285, 1) << i;
}

TEST_F(PhysicsParticleSanityTest, ABlockOfLiquidSpreadsOverAFloor) {
    Wall(400, 300, 400, 10);
    BoxGroup(400, 250, 30, 30);
    const Extent start = Measure();
    Steps(300);
    const Extent spread = Measure();
    EXPECT_GT(spread.right - spread.left, 2 * (start.right - start.left));
    EXPECT_LT(spread.bottom - spread.top, (start.bottom - start.top) / 2);
    EXPECT_LE(spread.bottom, 290 - 5 + 1);
}

TEST_F(PhysicsParticleSanityTest, ARigidGroupKeepsItsShapeWhileItFallsAndTurns) {
    CallAs(nullptr, "physics_particle_group_begin",
           {0, double(kParticleGroupRigid), 200, 100, 0, 30, 0, 90, 0xFFFFFF, 1, 1, 0});
    CallAs(nullptr, "physics_particle_group_box", {40, 15, 0});
    const int group = static_cast<int>(CallAs(nullptr, "physics_particle_group_end").Real());
    ASSERT_EQ(group, 0);
    auto distances = [] {
        std::vector<float> d;
        const auto& ps = World()->particles;
        for (size_t i = 0; i + 1 < ps.size(); i++) d.push_back(std::hypot(ps[i + 1].x - ps[0].x, ps[i + 1].y - ps[0].y));
        return d;
    };
    const std::vector<float> before = distances();
    Steps(60);
    const std::vector<float> after = distances();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); i++) EXPECT_NEAR(after[i], before[i], 1e-3f) << i;
    // It fell about g t^2 / 2 = 200 pixels, moved 60 pixels right and turned
    // 180 degrees (the group's angle goes round to -180..180).
    EXPECT_NEAR(CallAs(nullptr, "physics_particle_group_get_y", {group}).Real(), 300, 8);
    EXPECT_NEAR(CallAs(nullptr, "physics_particle_group_get_x", {group}).Real(), 260, 2);
    EXPECT_NEAR(std::fabs(CallAs(nullptr, "physics_particle_group_get_angle", {group}).Real()), 180, 2);
    EXPECT_NEAR(CallAs(nullptr, "physics_particle_group_get_ang_vel", {group}).Real(), 90, 1);

    // Landing on a floor, it comes to rest on it, still in shape.
    Wall(260, 400, 200, 10);
    Steps(300);
    const std::vector<float> landed = distances();
    for (size_t i = 0; i < before.size(); i++) EXPECT_NEAR(landed[i], before[i], 1e-2f) << i;
    const Extent rest = Measure();
    EXPECT_LE(rest.bottom, 390 - 5 + 1);
    EXPECT_GT(rest.bottom, 390 - 5 - 3);
    EXPECT_LT(rest.fastest, 5);
}

TEST_F(PhysicsParticleSanityTest, TheCountHoldsOverAThousandStepsAndGroupsStayContiguous) {
    Wall(200, 300, 110, 10);
    Wall(90, 200, 10, 100);
    Wall(310, 200, 10, 100);
    const int a = BoxGroup(150, 150, 30, 30);
    for (int i = 0; i < 10; i++) CallAs(nullptr, "physics_particle_create", {0, 120 + 16 * i, 80, 0, 0, 255, 1, 3});
    const int b = BoxGroup(250, 150, 30, 30, double(kParticleGroupRigid));
    const double made = CallAs(nullptr, "physics_particle_count").Real();
    for (int step = 0; step < 1000; step += 100) {
        Steps(100);
        ASSERT_EQ(CallAs(nullptr, "physics_particle_count").Real(), made) << step;
    }
    const Extent end = Measure();
    EXPECT_GE(end.left, 100 + 5 - 1);
    EXPECT_LE(end.right, 300 - 5 + 1);
    EXPECT_LE(end.bottom, 290 - 5 + 1);

    // Loose particles deleted, then the rigid group, stored after them,
    // joined into the liquid: the joined group is one run of the store.
    const int firstLoose0 = World()->particleGroups[a]->count;
    for (int i = 0; i < 5; i++) CallAs(nullptr, "physics_particle_delete", {firstLoose0 + 2 * i});
    CallAs(nullptr, "physics_particle_group_join", {a, b});
    Steps(1);
    EXPECT_EQ(CallAs(nullptr, "physics_particle_count").Real(), made - 5);
    int lastOfA = -1, firstLoose = -1;
    const auto& ps = World()->particles;
    const ParticleGroup* ga = World()->particleGroups[a];
    for (int i = 0; i < static_cast<int>(ps.size()); i++) {
        if (ps[i].group == ga) lastOfA = i;
        else if (firstLoose < 0) firstLoose = i;
    }
    EXPECT_EQ(ga->firstIndex, 0);
    EXPECT_EQ(lastOfA + 1, ga->count);
    EXPECT_EQ(firstLoose, ga->count);
    EXPECT_EQ(World()->particleGroups[b], nullptr);
}

}  // namespace
