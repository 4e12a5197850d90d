// The world: its library steps per game step, creation, categories, and
// bodies copied back into their instances.
#include <cmath>

#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "engine/Physics/PhysicsFixture.h"

namespace {

using testgame::ObjDef;

// The lengths of the library steps that make up one game step: whole steps of 1 / updateSpeed,
// then a shorter one for the rest. At 60 updates and 25 frames a second a frame is 2.4 updates
// long, so two whole steps and one of 0.4. A game speed of 0 or below gives no steps.
TEST(PhysicsStepLengths, StepsAddUpToOneGameStep) {
    struct Case {
        int updateSpeed, gameSpeed;
        std::vector<float> steps;
    };
    const float d60 = static_cast<float>(1.0 / 60);
    const Case cases[] = {
        {60, 30, {d60, d60}},
        {60, 25, {d60, d60, 0.4f * d60}},
        {60, 60, {d60}},
        {30, 60, {static_cast<float>(1.0 / 30) * 0.5f}},
        {60, 0, {}},
        {60, -5, {}},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = PhysicsWorld_StepLengths(c.updateSpeed, c.gameSpeed);
        // Must stop the case on a mismatch, since the loop below indexes both lists by the size of
        // one.
        ASSERT_EQ(got.size(), c.steps.size()) << c.updateSpeed << " at " << c.gameSpeed;
        double sum = 0;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_NEAR(got[i], c.steps[i], 1e-6) << c.updateSpeed << " at " << c.gameSpeed << " step " << i;
            sum += got[i];
        }
        // Leaves out the cases without steps, where there is no frame length to compare with and a
        // speed of 0 would divide by zero.
        if (c.gameSpeed > 0) {
            EXPECT_NEAR(sum, 1.0 / c.gameSpeed, 1e-6);
        }
    }
}

class PhysicsWorldTest : public PhysicsTest {};

TEST_F(PhysicsWorldTest, CreateKeepsGravityAndIterationsOfAWorldAlreadyThere) {
    StartWorld({ObjDef("o")});
    CPhysicsWorldClass* world = World();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->updateSpeed, 30);
    EXPECT_EQ(world->iterations, 10);
    EXPECT_FLOAT_EQ(world->world->GetGravity().y, 10);
    // Every setting is moved away from its fresh value first, so the checks after the second
    // create can tell kept from reset.
    CallAs(nullptr, "physics_world_gravity", {1, 2});
    CallAs(nullptr, "physics_world_update_iterations", {4});
    CallAs(nullptr, "physics_world_update_speed", {90});
    CallAs(nullptr, "physics_pause_enable", {1});
    CallAs(nullptr, "physics_world_create", {0.5});
    // The same object is used again: the scale and the update speed are set anew, while gravity,
    // iterations and the pause stay.
    EXPECT_EQ(World(), world);
    EXPECT_FLOAT_EQ(world->PixelToMetreScale, 0.5f);
    EXPECT_EQ(world->updateSpeed, 30);  // the game speed again
    EXPECT_EQ(world->iterations, 4);
    EXPECT_TRUE(world->paused);
    EXPECT_EQ(world->world->GetGravity(), b2Vec2(1, 2));
}

TEST_F(PhysicsWorldTest, ARoomCopiedFromItsTemplateGetsAWorldOfItsOwn) {
    StartWorld({ObjDef("o")});
    CallAs(nullptr, "physics_world_gravity", {0, 3});
    CallAs(nullptr, "physics_world_update_iterations", {6});
    CRoomClass copy;
    copy.CopyFrom(RunningRoom, false);
    ASSERT_NE(copy.physics_world, nullptr);
    // Sharing the pointer would let a change to one room's world show up in the other. The
    // settings are carried over by value instead.
    EXPECT_NE(copy.physics_world, World());
    EXPECT_EQ(copy.physics_world->iterations, 6);
    EXPECT_EQ(copy.physics_world->world->GetGravity(), b2Vec2(0, 3));
}

TEST_F(PhysicsWorldTest, ABodyFallsHalfGTSquaredAndItsInstanceFollows) {
    StartWorld({ObjDef("o")});
    CInstance* box = Make(100, 0);
    // Half sizes of 5 pixels and a density of 1, which makes the body dynamic. A density of 0, as
    // used further down, gives one that gravity does not move.
    BindBox(box, 5, 5, 1);
    // With 30 steps of 1/30 s the fall is 100 / 900 * (1 + 2 + ... + 30), about 51.7 pixels, which
    // is why the tolerance below is 3.
    Frames(30);  // one second at speed 30, g = 10 m/s^2 = 100 px/s^2
    // Semi-implicit steps fall a little further than the exact 50 pixels.
    EXPECT_NEAR(box->y, 50, 3);
    EXPECT_FLOAT_EQ(box->x, 100);
    EXPECT_NEAR(Var(box, "position_y"), box->y, 1e-3);
    EXPECT_GT(Var(box, "position_y"), Var(box, "position_yprevious"));
    EXPECT_NEAR(Var(box, "linear_velocity_y"), 100, 5);
    // speed_y is in pixels per frame, linear_velocity_y in pixels per second, so they differ by
    // the game speed of 30.
    EXPECT_NEAR(Var(box, "speed_y"), 100.0 / 30, 0.2);
}

TEST_F(PhysicsWorldTest, ImageAngleIsTheNegatedBodyAngleAndOffsetsTurnWithIt) {
    StartWorld({ObjDef("o")});
    CallAs(nullptr, "physics_world_gravity", {0, 0});
    // At (100, 50) turned 90 degrees with the origin (10, 0) from the body's:
    // the offset turned by -90 degrees is (0, -10), so the body sits at (100, 60).
    CInstance* inst = Make(100, 50);
    inst->image_angle = 90;
    BindBox(inst, 4, 4, 1, 10, 0);
    EXPECT_NEAR(Var(inst, "position_x"), 100, 1e-3);
    EXPECT_NEAR(Var(inst, "position_y"), 60, 1e-3);
    EXPECT_NEAR(Var(inst, "rotation"), -90, 1e-3);
    // With gravity off the frame just copies the body back. The offset must be undone at the
    // body's angle, or the instance would jump from y 50 to 60.
    Frames(1);
    EXPECT_NEAR(inst->x, 100, 1e-3);
    EXPECT_NEAR(inst->y, 50, 1e-3);
    EXPECT_NEAR(inst->image_angle, 90, 1e-3);

    SetVar(inst, "rotation", 30);
    Frames(1);
    EXPECT_NEAR(inst->image_angle, -30, 1e-3);
}

TEST_F(PhysicsWorldTest, APausedWorldAndASpeedOfZeroStepNothing) {
    StartWorld({ObjDef("o")});
    CInstance* box = Make(0, 0);
    BindBox(box, 2, 2, 1);
    // A game speed of 0 yields no library steps, so the box stays put although the world is not
    // paused.
    World()->Update(0, true);
    EXPECT_EQ(box->y, 0);
    CallAs(nullptr, "physics_pause_enable", {1});
    Frames(3);
    EXPECT_EQ(box->y, 0);
    CallAs(nullptr, "physics_pause_enable", {0});
    Frames(3);
    EXPECT_GT(box->y, 0);
}

TEST_F(PhysicsWorldTest, APausedWorldStillMovesBodiesThatFollowPaths) {
    StartWorld({ObjDef("o")});
    const int path = Path_Add();
    Path_Get(path)->AddPoint(0, 0, 100);
    Path_Get(path)->AddPoint(100, 0, 100);
    CInstance* kinematic = Make(0, 0);
    // Density 0 here and 1 for the second box: that difference decides whether the body is carried
    // along the path.
    BindBox(kinematic, 2, 2, 0);
    kinematic->PathStart(path, 5, 1, 0, false, 0);
    CInstance* dynamic = Make(0, 20);
    BindBox(dynamic, 2, 2, 1);
    dynamic->PathStart(path, 5, 1, 0, true, 0);
    CallAs(nullptr, "physics_pause_enable", {1});

    World()->Update(0, true);  // a game speed of 0 moves nothing, not even along paths
    EXPECT_EQ(kinematic->x, 0);
    testgame::Frame();
    EXPECT_NEAR(kinematic->x, 5, 1e-3);
    EXPECT_NEAR(Var(kinematic, "position_x"), 5, 1e-3) << "its body follows";
    EXPECT_NEAR(dynamic->x, 5, 1e-3);
    // The instance has moved 5 pixels along the path, but its body stays at 0, as the paused world
    // does not step it.
    EXPECT_NEAR(Var(dynamic, "position_x"), 0, 1e-3) << "a dynamic body does not";
    Path_ResetList();
}

// ---- Categories -------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, ThirtyTwoCategoriesThenNone) {
    // 33 objects that each collide with themselves, a parent A colliding
    // with B and its child C that only inherits that, and D with no partner.
    std::vector<ObjDef> objects;
    // Objects 0 to 32. The event's number is the index of the object to collide with, here the
    // object itself.
    for (int i = 0; i < 33; i++) {
        ObjDef o("o" + std::to_string(i));
        o.events.push_back({EVENT_COLLISION, i, 1});
        objects.push_back(o);
    }
    ObjDef a("A"), b("B"), c("C"), d("D");
    a.events.push_back({EVENT_COLLISION, 34, 1});
    c.parent = 33;
    // This order fixes the indices used below: A is 33, B 34, C 35 and D 36. The events and C's
    // parent refer to them by number.
    objects.insert(objects.end(), {a, b, c, d});
    StartWorld(objects);
    RuntimeErrorCapture errors;
    CPhysicsWorldClass* w = World();

    // Having no partners is a normal case: it gives -1 but reports nothing and uses up no slot, as
    // A still gets slot 0 next.
    EXPECT_EQ(w->GetCollisionCategory(36), -1);  // D: no partners
    EXPECT_FALSE(errors.Raised());
    // Slots are handed out in the order they are first asked for, not by object index, so the
    // order of these calls matters.
    const int slotA = w->GetCollisionCategory(33);
    EXPECT_EQ(slotA, 0);
    EXPECT_EQ(w->GetCollisionCategory(35), slotA);  // C shares its parent's slot
    const int slotB = w->GetCollisionCategory(34);
    EXPECT_EQ(slotB, 1);
    // The masks name each other although the event is on A alone: a collision declared on one side
    // counts for both.
    EXPECT_EQ(w->slots[slotA].mask, w->slots[slotB].category);
    EXPECT_EQ(w->slots[slotB].mask, w->slots[slotA].category);
    // A and B hold slots 0 and 1, so these thirty fill 2 to 31, one bit each of a 32-bit category.
    // The next object to ask finds none left and, unlike D, raises an error.
    for (int i = 0; i < 30; i++) {
        const int slot = w->GetCollisionCategory(i);
        EXPECT_EQ(slot, i + 2);
        EXPECT_EQ(w->slots[slot].category, 1u << slot);
        EXPECT_EQ(w->slots[slot].mask, w->slots[slot].category);  // with itself
    }
    EXPECT_FALSE(errors.Raised());
    EXPECT_EQ(w->GetCollisionCategory(30), -1);
    EXPECT_EQ(errors.Take(), "Unable to assign a collision category for object o30.");  // the report's first line

    // Its fixtures get no bits and touch nothing.
    CInstance* lost = Make(0, 0, 30);
    BindBox(lost, 2, 2, 1);
    b2Fixture* f = lost->physics_body->body->GetFixtureList();
    EXPECT_EQ(PhysicsFilter_Category(f), 0u);
    EXPECT_EQ(PhysicsFilter_Mask(f), 0u);
    // D ends up with an empty category as well, though by having no partners rather than by
    // running out of slots.
    CInstance* none = Make(0, 0, 36);
    BindBox(none, 2, 2, 1);
    EXPECT_EQ(PhysicsFilter_Category(none->physics_body->body->GetFixtureList()), 0u);
}

}  // namespace
