// The world's drawing on the null device: the debug view by the script's
// flags, and the store of physics particles drawn as sprite quads picked
// by type mask and category.
#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Code/BuiltinTable.h"
#include "Function/Function_Physics.h"
#include "Physics/ParticleSolver.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Room/Room_Main.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Run/TestGame.h"
#include "support/BuiltinCall.h"
#include "support/TestSprites.h"

namespace {

class PhysicsDrawTest : public NullGraphicsTest {
protected:
    void TearDown() override {
        Sprite_Init();
        NullGraphicsTest::TearDown();
    }
    // Totals the vertices logged since the last clear, then clears the log, so each call reports
    // only what was drawn since the one before. Keep the result if it is needed twice: a second
    // call straight after gives 0.
    size_t VerticesDrawn() {
        size_t n = 0;
        for (const CapturedDraw& d : CaptureDraws(dev)) n += d.vertices.size();
        dev->ClearLog();
        return n;
    }
};

TEST_F(PhysicsDrawTest, DebugFlagsChooseWhatIsDrawn) {
    CPhysicsWorldClass world(0.1f, 30);
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(5, 5);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    world.world->CreateBody(&bd)->CreateFixture(&box, 1);
    // Drops whatever setting up the world may have logged, so that the first case, which must draw
    // nothing, starts from an empty log.
    dev->ClearLog();
    struct Case {
        uint32_t flags;
        bool draws;
    };
    const Case cases[] = {{0, false}, {16, false}, {32, false}, {16 | 32, false}, {2, false},  // no joints
                          {1, true},  {4, true},   {8, true}};
    for (const Case& c : cases) {
        world.DrawDebug(c.flags);
        EXPECT_EQ(VerticesDrawn() > 0, c.draws) << c.flags;
    }
    // Shapes in pixels: the 2 x 2 metre box at (5, 5) metres spans 40 to 60.
    world.DrawDebug(1);
    // The bounds start inside out so that the first vertex sets both. The scale is 0.1 metres a
    // pixel: (5 - 1) / 0.1 = 40 and (5 + 1) / 0.1 = 60.
    float lo = 1e9f, hi = -1e9f;
    for (const CapturedDraw& d : CaptureDraws(dev))
        for (const CapturedVertex& v : d.vertices) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    EXPECT_NEAR(lo, 40, 1);
    EXPECT_NEAR(hi, 60, 1);
}

TEST_F(PhysicsDrawTest, ParticlesDrawAsSpriteQuadsByTypeAndCategory) {
    TestSprite_Put(0, 4, 4, 2, 2);
    CPhysicsWorldClass world(0.1f, 30);
    const PhysicsParticle water{1, 1, 1, 0, 0, 255, 0, 0, 255, 7};  // at (10, 10) pixels
    const PhysicsParticle wall{4, 2, 2, 0, 0, 0, 255, 0, 128, 8};
    const PhysicsParticle plain{0, 3, 3, 0, 0, 0, 0, 255, 255, 7};
    world.particles = {water, wall, plain};
    dev->ClearLog();
    struct Case {
        uint32_t typeMask;
        int32_t key;
        size_t quads;
    };
    // A particle is picked if its type shares a bit with the mask or is 0, and key 0 takes every
    // category. Mask 5 with key 7 picks water and plain but not wall, of category 8; mask 2
    // matches neither water nor wall, yet plain is still drawn.
    const Case cases[] = {{1, 0, 2}, {4, 0, 2}, {5, 0, 3}, {5, 7, 2}, {5, 8, 1}, {2, 0, 1}, {5, 9, 0}};
    for (const Case& c : cases) {
        world.DrawParticles(c.typeMask, c.key, 0, 0);
        // A quad is two triangles, so it takes six vertices.
        EXPECT_EQ(VerticesDrawn(), c.quads * 6) << c.typeMask << " key " << c.key;
    }
    // A sprite that does not exist draws nothing.
    world.DrawParticles(5, 0, 3, 0);
    EXPECT_EQ(VerticesDrawn(), 0u);
    world.DrawParticlesExt(5, 0, 0, 0, 2, 2, 0, 0xFFFFFF, 1);
    EXPECT_EQ(VerticesDrawn(), 18u);
}

TEST_F(PhysicsDrawTest, TheShapeFlagOutlinesEachParticleInItsColour) {
    CPhysicsWorldClass world(0.1f, 30);
    world.SetParticleRadius(5);
    world.CreateParticle(0, 100, 50, 0, 0, 0x0000FF, 1, 0);
    dev->ClearLog();
    // Flag 2 is for joints and leaves particles out; flag 1 draws them along with the shapes.
    world.DrawDebug(2);
    EXPECT_EQ(VerticesDrawn(), 0u);
    world.DrawDebug(1);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // Counted because the colour check inside the loop would pass unnoticed if nothing were drawn.
    size_t n = 0;
    for (const CapturedDraw& d : CaptureDraws(dev)) {
        for (const CapturedVertex& v : d.vertices) {
            left = std::min(left, v.x), right = std::max(right, v.x);
            top = std::min(top, v.y), bottom = std::max(bottom, v.y);
            EXPECT_EQ(v.colour & 0xFFFFFF, 0xFF0000u);  // red, high in the vertex colour
            n++;
        }
    }
    EXPECT_GT(n, 0u);
    EXPECT_NEAR(left, 95, 1);
    EXPECT_NEAR(right, 105, 1);
    EXPECT_NEAR(top, 45, 1);
    EXPECT_NEAR(bottom, 55, 1);
}

TEST_F(PhysicsDrawTest, DrawExtWritesOneQuadPerSelectedParticleInTheGivenColour) {
    TestSprite_Put(0, 4, 4, 2, 2);
    // The built-ins are called by name below, so the physics ones have to be in the table before
    // the first call; it is emptied again at the end.
    Builtin_FreeTable();
    Physics_RegisterFunctions();
    Physics_InstallServices();
    ASSERT_TRUE(testgame::Start(testgame::Build({testgame::ObjDef("o")}, {testgame::RoomDef("r")})));
    CallAs(nullptr, "physics_world_create", {0.1});
    const struct {
        // With mask 4 and category 1 the third is left out by its type and the fourth by its
        // category.
        int flags, category;
    } made[] = {{0, 1}, {4, 1}, {8, 1}, {4, 2}};
    for (const auto& m : made) CallAs(nullptr, "physics_particle_create", {m.flags, 40, 40, 0, 0, 0xFFFFFF, 1, m.category});
    dev->ClearLog();
    // Type 4 of category 1: the plain particle and the one of type 4.
    CallAs(nullptr, "physics_particle_draw_ext", {4, 1, 0, 0, 1, 1, 0, 0x00FF00, 0.5});
    size_t vertices = 0;
    for (const CapturedDraw& d : CaptureDraws(dev)) {
        for (const CapturedVertex& v : d.vertices) {
            // The alpha of 0.5 * 255 = 127.5 is cut to 127, which is 0x7F.
            EXPECT_EQ(v.colour, 0x7F00FF00u);  // alpha 127, green
            // The 4 pixel sprite has its origin at 2, so about x = 40 it covers 38 to 42; the
            // margin allows for float rounding.
            EXPECT_GE(v.x, 38 - 1e-3f);
            EXPECT_LE(v.x, 42 + 1e-3f);
            vertices++;
        }
    }
    EXPECT_EQ(vertices, 2u * 6);
    dev->ClearLog();
    // Mask 12 is 4 | 8 and category 0 takes both categories, so all four particles are drawn: 4 *
    // 6 = 24 vertices.
    CallAs(nullptr, "physics_particle_draw_ext", {12, 0, 0, 0, 1, 1, 0, 0x00FF00, 0.5});
    EXPECT_EQ(VerticesDrawn(), 4u * 6);
    // No such sprite: nothing.
    CallAs(nullptr, "physics_particle_draw_ext", {12, 0, 5, 0, 1, 1, 0, 0x00FF00, 0.5});
    EXPECT_EQ(VerticesDrawn(), 0u);
    testgame::Reset();
    Builtin_FreeTable();
}

}  // namespace
