// Joints: the builders' checks in order, the value fields, and joints
// leaving with their instances.
#include <cmath>

#include "engine/Physics/PhysicsFixture.h"

namespace {

using testgame::ObjDef;

// Checks the physics_joint built-ins against a real world that holds two bodies: a static ground
// and, 40 pixels below it, a weight that can fall. SetUp builds the pair once the base fixture has
// emptied the joint store, so a test starts without joints. The tests create a joint through
// CallAs, keep the id it returns, and read or write the joint's fields by number with
// physics_joint_get_value and physics_joint_set_value.
class PhysicsJointTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        StartWorld({ObjDef("o"), ObjDef("plain")});
        ground = Make(100, 20);
        // Density 0 makes the ground static, so it stays at y 20 while the weight, of density 1,
        // falls.
        BindBox(ground, 10, 2, 0);
        weight = Make(100, 60);
        BindBox(weight, 4, 4, 1);
    }
    CInstance* ground = nullptr;
    CInstance* weight = nullptr;
};

TEST_F(PhysicsJointTest, BuildersCheckTheirInstancesThenBodiesThenJoints) {
    // No fixture is ever bound to this instance, so it passes the instance lookup and fails at the
    // body check.
    CInstance* bare = Make(0, 0, 1);
    RuntimeErrorCapture errors;
    struct Case {
        const char* builtin;
        std::vector<Val> args;
        std::string message;
    };
    const std::string g = std::to_string(ground->id), b = std::to_string(bare->id);
    // The rope row expects physics_rope_distance_create in its text, not the name that was called.
    // The gear row names two instances with bodies, so the check gets as far as joints 7 and 8,
    // which were never made.
    const Case cases[] = {
        {"physics_joint_distance_create", {12345, ground->id, 0, 0, 0, 0, 0}, "Unable to find instance: 12345"},
        {"physics_joint_distance_create", {ground->id, 999999, 0, 0, 0, 0, 0}, "Unable to find instance: 999999"},
        {"physics_joint_distance_create", {ground->id, bare->id, 0, 0, 0, 0, 0},
         "physics_joint_distance_create: An instance does not have an associated physics representation"},
        {"physics_joint_rope_create", {bare->id, ground->id, 0, 0, 0, 0, 5, 0},
         "physics_rope_distance_create: An instance does not have an associated physics representation"},
        {"physics_joint_wheel_create", {bare->id, ground->id, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         "physics_joint_wheel_create: An instance does not have an associated physics representation"},
        {"physics_joint_weld_create", {ground->id, bare->id, 0, 0, 0, 0, 0, 0},
         "physics_joint_weld_create: An instance does not have an associated physics representation"},
        {"physics_joint_friction_create", {ground->id, bare->id, 0, 0, 0, 0, 0},
         "physics_joint_friction_create: An instance does not have an associated physics representation"},
        {"physics_joint_gear_create", {ground->id, weight->id, 7, 8, 1}, "A joint does not exist"},
        {"physics_joint_get_value", {42, 0}, "A joint does not exist"},
        {"physics_joint_enable_motor", {42, 1}, "A joint does not exist"},
    };
    for (const Case& c : cases) {
        errors.Clear();
        Val r = CallAs(ground, c.builtin, c.args);
        EXPECT_EQ(errors.Take(), c.message) << c.builtin;
        // Only the builders return an id, with -1 for a refusal; the two calls on joint 42 are
        // judged by their message alone.
        if (std::string(c.builtin).find("_create") != std::string::npos) {
            EXPECT_EQ(r.Real(), -1) << c.builtin;
        }
    }
}

TEST_F(PhysicsJointTest, IdsCountFromOneAndAreNotReused) {
    const double first = CallAs(ground, "physics_joint_distance_create", {ground->id, weight->id, 100, 20, 100, 60, 0}).Real();
    EXPECT_EQ(first, 1);
    CallAs(ground, "physics_joint_delete", {first});
    const double second = CallAs(ground, "physics_joint_distance_create", {ground->id, weight->id, 100, 20, 100, 60, 0}).Real();
    // Deleting joint 1 does not give its number back, so an id a script still holds cannot come to
    // mean a newer joint.
    EXPECT_EQ(second, 2);
}

TEST_F(PhysicsJointTest, ARopeHoldsItsBodiesWithinItsLength) {
    // The anchors start 40 pixels apart and the rope allows 50, so the weight falls 10 pixels
    // before the rope pulls.
    const double rope = CallAs(ground, "physics_joint_rope_create", {ground->id, weight->id, 100, 20, 100, 60, 50, 0}).Real();
    ASSERT_GT(rope, 0);
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {rope, 22}).Real(), 50, 1e-3);
    double lowest = 0;
    // 90 frames at room speed 30 are 3 s; the slack is used up after about 0.45 s at 100
    // pixels/s^2. y grows downwards, so the largest distance is the lowest point, kept in case the
    // weight bounces back.
    for (int i = 0; i < 90; i++) {
        testgame::Frame();
        lowest = std::max<double>(lowest, weight->y - 20);
    }
    // Slack at first (40 pixels), then held at 50 plus the library's slop.
    EXPECT_GT(lowest, 45);
    // The lower bound shows that the weight left its starting 40, this one that the rope stopped
    // it.
    EXPECT_LT(lowest, 50 + 0.5);
}

TEST_F(PhysicsJointTest, ValueFieldsReadBackInTheirUnits) {
    const double dist = CallAs(ground, "physics_joint_distance_create", {ground->id, weight->id, 100, 20, 100, 60, 0}).Real();
    // No length is given to the builder: 40 is the distance between the anchors, from y 20 to y
    // 60.
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {dist, 15}).Real(), 40, 1e-3);
    CallAs(ground, "physics_joint_set_value", {dist, 15, 2});  // metres in, pixels out
    // At 0.1 metres a pixel, the 2 metres set above read back as 20 pixels.
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {dist, 15}).Real(), 2 / kScale, 1e-3);
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {dist, 0}).Real(), 100, 1e-3);
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {dist, 3}).Real(), 60, 1e-3);

    const double rev = CallAs(ground, "physics_joint_revolute_create",
                              {ground->id, weight->id, 100, 60, -45, 90, 1, 0, 0, 0, 0}).Real();
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {rev, 19}).Real(), -45, 1e-3);
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {rev, 20}).Real(), 90, 1e-3);
    EXPECT_EQ(CallAs(ground, "physics_joint_get_value", {rev, 21}).Real(), 1);
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {rev, 8}).Real(), 0, 1e-3);  // radians
    // Asking a joint for a field of another kind gives 0 and leaves the joint alone.
    EXPECT_EQ(CallAs(ground, "physics_joint_get_value", {rev, 13}).Real(), 0);  // a prismatic's field
    // A lower limit of 120 would stand above the upper 90, an order Box2D asserts against, so the
    // old -45 has to survive.
    CallAs(ground, "physics_joint_set_value", {rev, 19, 120});  // past the upper limit: not taken
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {rev, 19}).Real(), -45, 1e-3);

    // The spring's frequency and ratio read back as set, also after the mass changes.
    const double weld = CallAs(ground, "physics_joint_weld_create", {ground->id, weight->id, 100, 40, 0, 4, 0.5, 0}).Real();
    // Going from density 1 to 3 triples the weight's mass; the frequency of 4 and the ratio of 0.5
    // must not shift with it.
    CallAs(weight, "physics_set_density", {0, 3});
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {weld, 18}).Real(), 4, 1e-5);
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {weld, 17}).Real(), 0.5, 1e-5);
    CallAs(ground, "physics_joint_set_value", {weld, 18, 2});
    EXPECT_NEAR(CallAs(ground, "physics_joint_get_value", {weld, 18}).Real(), 2, 1e-5);

    // A gear joins only revolute and prismatic joints.
    EXPECT_EQ(CallAs(ground, "physics_joint_gear_create", {ground->id, weight->id, rev, dist, 1}).Real(), -1);
}

TEST_F(PhysicsJointTest, ADestroyedInstanceTakesItsJointsAlong) {
    const double dist = CallAs(ground, "physics_joint_distance_create", {ground->id, weight->id, 100, 20, 100, 60, 0}).Real();
    const double rev = CallAs(ground, "physics_joint_revolute_create",
                              {ground->id, weight->id, 100, 60, 0, 0, 0, 0, 0, 0, 0}).Real();
    // Box2D destroys a body's joints together with the body, so the engine's own records have to
    // go too, or the lookups below would reach freed joints.
    RunningRoom->RemoveInstance(weight);
    weight = nullptr;
    RuntimeErrorCapture errors;
    for (double id : {dist, rev}) {
        errors.Clear();
        CallAs(ground, "physics_joint_get_value", {id, 0});
        EXPECT_EQ(errors.Take(), "A joint does not exist");
    }
    EXPECT_EQ(World()->world->GetJointCount(), 0);
    // One more step shows that the world still runs after the removal.
    testgame::Frame();
}

}  // namespace
