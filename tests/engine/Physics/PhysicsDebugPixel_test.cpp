// The world's debug view in a window: shapes, joints and centres of mass
// show where the bodies are, in pixels at the world's scale.
#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_world.h>

#include "Graphics/Graphics_Draw.h"
#include "Physics/PhysicsWorld_Class.h"
#include "support/GLPixelFixture.h"

namespace {

class PhysicsDebugPixelTest : public GLPixelTest {
protected:
    // 10 pixels a metre: a static box of 2 x 2 metres about (1.6, 2.4)
    // pixels (6..26, 14..34) and a dynamic one of 1 x 1 about (4.8, 2.4),
    // joined at (3.2, 2.4).
    void Build(CPhysicsWorldClass& world) {
        b2PolygonShape big, small;
        big.SetAsBox(1, 1);
        small.SetAsBox(0.5f, 0.5f);
        b2BodyDef bd;
        bd.position.Set(1.6f, 2.4f);
        b2Body* ground = world.world->CreateBody(&bd);
        ground->CreateFixture(&big, 0);
        bd.type = b2_dynamicBody;
        bd.position.Set(4.8f, 2.4f);
        b2Body* wheel = world.world->CreateBody(&bd);
        wheel->CreateFixture(&small, 1);
        b2RevoluteJointDef joint;
        joint.Initialize(ground, wheel, b2Vec2(3.2f, 2.4f));
        world.world->CreateJoint(&joint);
    }
    std::vector<uint32_t> Draw(CPhysicsWorldClass& world, uint32_t flags) {
        Graphics_Clear(0xFF000000u, 1.0f, 0, 7);
        world.DrawDebug(flags);
        Batch_Flush();
        return Screen();
    }
    // Lines may fall on either side of a pixel row: the colour somewhere in
    // the 3 x 3 pixels about (x, y).
    static bool Near(const std::vector<uint32_t>& s, int x, int y, uint32_t colour) {
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (At(s, x + dx, y + dy) == colour) return true;
        return false;
    }
    static bool AnyNear(const std::vector<uint32_t>& s, int x, int y) {
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (At(s, x + dx, y + dy) != 0xFF000000u) return true;
        return false;
    }
};

TEST_F(PhysicsDebugPixelTest, ShapesJointsAndCentresOfMassShow) {
    CPhysicsWorldClass world(0.1f, 30);
    Build(world);
    const uint32_t black = 0xFF000000u;

    std::vector<uint32_t> s = Draw(world, 1);  // shapes: filled
    EXPECT_NE(At(s, 16, 24), black);
    EXPECT_NE(At(s, 48, 24), black);
    EXPECT_EQ(At(s, 32, 8), black);
    EXPECT_EQ(At(s, 60, 24), black);

    s = Draw(world, 2);  // joints: lines from each body to the anchor
    EXPECT_TRUE(AnyNear(s, 24, 24));
    EXPECT_FALSE(AnyNear(s, 16, 16));

    s = Draw(world, 4);  // centres of mass: red along x, blue along y, 4 pixels
    EXPECT_TRUE(Near(s, 18, 24, 0xFFFF0000u));
    EXPECT_TRUE(Near(s, 16, 27, 0xFF0000FFu));
    EXPECT_FALSE(AnyNear(s, 24, 20));

    s = Draw(world, 16 | 32);  // the script's flags that mean nothing here
    for (uint32_t p : s) ASSERT_EQ(p, black);
}

}  // namespace
