// Fixture definitions, bodies of the calling instance, and the built-ins'
// registration and messages.
#include "engine/Physics/PhysicsFixture.h"

namespace {

using testgame::ObjDef;

class PhysicsBuiltinsTest : public PhysicsTest {};

TEST_F(PhysicsBuiltinsTest, RegisteredInOrderWithTheirCountsAndFlags) {
    // Taking the 44 particle built-ins from 98 leaves indices 0 to 53, so the last row below,
    // physics_joint_delete, is the final one before them. The rows pin positions: a built-in added
    // or dropped earlier in the table would shift the names after it.
    ASSERT_EQ(BuiltinCount, 98);  // the 44 particle built-ins follow
    const struct {
        int index;
        const char* name;
        int argc, flag;
    } rows[] = {
        {0, "physics_world_create", 1, 1},       {5, "physics_pause_enable", 1, 1},
        {6, "physics_fixture_create", 0, 1},     {22, "physics_fixture_bind", 2, 1},
        {27, "physics_apply_angular_impulse", 1, 1}, {32, "physics_draw_debug", 0, 1},
        {41, "physics_joint_distance_create", 7, 1}, {44, "physics_joint_prismatic_create", 13, 1},
        {49, "physics_joint_friction_create", 7, 0}, {53, "physics_joint_delete", 1, 1},
    };
    for (const auto& r : rows) {
        EXPECT_STREQ(BuiltinTable[r.index].name, r.name);
        EXPECT_EQ(BuiltinTable[r.index].argumentCount, r.argc) << r.name;
        EXPECT_EQ(BuiltinTable[r.index].flag, r.flag) << r.name;
    }
}

TEST_F(PhysicsBuiltinsTest, MissingRoomWorldAndBodyAreReportedExactly) {
    // Passing false leaves the room without a physics world. A fixture definition can be created
    // all the same, so `f` is a valid id for the cases below.
    StartWorld({ObjDef("o")}, false);
    CInstance* inst = Make(0, 0);
    const int f = static_cast<int>(CallAs(inst, "physics_fixture_create").Real());
    RuntimeErrorCapture errors;
    const std::string noWorld = "The current room does not have a physics world representation";
    const std::string noBody = "The instance does not have an associated physics representation";
    struct Case {
        const char* builtin;
        std::vector<Val> args;
        std::string message;
        double result;  // -99: left as the call gives it
    };
    // The fixture is looked up before the world: with no world in either case, id 999 gets the
    // missing-fixture message and the valid `f` the missing-world one. Functions that act on the
    // caller's body report the missing body instead, and deleting an unknown fixture says nothing.
    const Case withoutWorld[] = {
        {"physics_world_update_speed", {60}, noWorld, -99},
        {"physics_world_gravity", {0, 1}, noWorld, -99},
        {"physics_world_draw_debug", {1}, noWorld, -99},
        {"physics_pause_enable", {1}, "physics_pause_enable() " + noWorld, -99},
        {"physics_fixture_set_circle_shape", {f, 4}, noWorld, -99},
        {"physics_fixture_set_circle_shape", {999, 4}, "The physics fixture does not exist", -99},
        {"physics_fixture_add_point", {f, 1, 1}, noWorld, -99},
        {"physics_fixture_bind", {f, inst->id}, "Cannot bind a fixture if no physics world exists for the current room", -1},
        {"physics_fixture_bind", {999, inst->id}, "The physics fixture does not exist", -1},
        {"physics_remove_fixture", {inst->id, 0}, "Cannot bind a fixture if no physics world exists for the current room", -1},
        {"physics_apply_force", {0, 0, 1, 1}, noBody, -99},
        {"physics_apply_torque", {1}, noBody, -99},
        {"physics_get_density", {0}, noBody, -1},
        {"physics_set_density", {0, 1}, noBody, 0},
        {"physics_test_overlap", {0, 0, 0, -1}, noBody, 0},
        {"physics_draw_debug", {}, noWorld, -99},
        {"physics_joint_delete", {1}, noWorld, -99},
        {"physics_fixture_delete", {999}, "", -99},
    };
    for (const Case& c : withoutWorld) {
        errors.Clear();
        Val r = CallAs(inst, c.builtin, c.args);
        EXPECT_EQ(errors.Take(), c.message) << c.builtin;
        if (c.result != -99) {
            EXPECT_EQ(r.Real(), c.result) << c.builtin;
        }
    }
    // No room at all.
    CRoomClass* room = RunningRoom;
    RunningRoom = nullptr;
    errors.Clear();
    CallAs(inst, "physics_world_update_speed", {60});
    EXPECT_EQ(errors.Take(), "No room is available to create a physics world for");
    CallAs(inst, "physics_world_create", {0.1});
    EXPECT_EQ(errors.Take(), "No room is available to create a physics world for");
    RunningRoom = room;
}

TEST_F(PhysicsBuiltinsTest, FixtureIdsAndPolygonPoints) {
    StartWorld({ObjDef("o")});
    CInstance* inst = Make(50, 50);
    // Ids start at 1 and a deleted one is not handed out again, so the next definition is 2.
    EXPECT_EQ(CallAs(inst, "physics_fixture_create").Real(), 1);
    CallAs(inst, "physics_fixture_delete", {1});
    EXPECT_EQ(CallAs(inst, "physics_fixture_create").Real(), 2);
    CPhysicsFixtureClass* fresh = PhysicsFixture_Find(2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->definition.friction, 0.2f);
    EXPECT_EQ(fresh->maskBits, 0xFFFFu);

    RuntimeErrorCapture errors;
    const std::string bad = "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points";
    // Clockwise on the screen is accepted; the other way round is not.
    CallAs(inst, "physics_fixture_set_polygon_shape", {2});
    // The edges (10, 0) and (0, 10) have the cross product 10 * 10 - 0 * 0 = 100, positive where y
    // grows downwards, which is the turn accepted.
    const int clockwise[3][2] = {{0, 0}, {10, 0}, {10, 10}};
    for (const auto& p : clockwise) CallAs(inst, "physics_fixture_add_point", {2, p[0], p[1]});
    EXPECT_FALSE(errors.Raised());
    // Choosing the shape again empties the point list; otherwise the next points would extend the
    // triangle above.
    CallAs(inst, "physics_fixture_set_polygon_shape", {2});
    CallAs(inst, "physics_fixture_add_point", {2, 0, 0});
    CallAs(inst, "physics_fixture_add_point", {2, 0, 10});
    EXPECT_FALSE(errors.Raised());
    // Two points make no turn, so the wrong order shows only at the third: edges (0, 10) and (10,
    // 0) give 0 * 0 - 10 * 10 = -100.
    CallAs(inst, "physics_fixture_add_point", {2, 10, 10});
    // The convexity error ends the game; the built-in's own report follows it.
    EXPECT_EQ(errors.Take(), "ERROR: The polygon shape for fixture 2 is concave or ordered anti-clockwise");

    // A ninth point fails without changing the list.
    CallAs(inst, "physics_fixture_set_polygon_shape", {2});
    const float ring[8][2] = {{0, -10}, {7, -7}, {10, 0}, {7, 7}, {0, 10}, {-7, 7}, {-10, 0}, {-7, -7}};
    for (const auto& p : ring) CallAs(inst, "physics_fixture_add_point", {2, p[0], p[1]});
    EXPECT_FALSE(errors.Raised());
    CallAs(inst, "physics_fixture_add_point", {2, 0, -9});
    EXPECT_EQ(errors.Take(), bad);
    EXPECT_EQ(fresh->pointCount, 8);

    // A point on a circle.
    CallAs(inst, "physics_fixture_set_circle_shape", {2, 5});
    CallAs(inst, "physics_fixture_add_point", {2, 1, 1});
    EXPECT_EQ(errors.Take(), bad);

    // Chains grow by half: 12, then 18.
    CallAs(inst, "physics_fixture_set_chain_shape", {2, 0});
    // Thirteen is the first count that 12 places cannot hold, so it forces the second growth: 12 +
    // 6 = 18.
    for (int i = 0; i < 13; i++) CallAs(inst, "physics_fixture_add_point", {2, i * 10, 0});
    EXPECT_EQ(fresh->pointCapacity, 18);
    CallAs(inst, "physics_fixture_set_polygon_shape", {2});
    EXPECT_EQ(fresh->pointCount, 0);
}

TEST_F(PhysicsBuiltinsTest, BindingMakesBodiesAndNumbersTheirFixtures) {
    StartWorld({ObjDef("o")});
    CInstance* inst = Make(50, 50);
    const int box = static_cast<int>(CallAs(inst, "physics_fixture_create").Real());
    CallAs(inst, "physics_fixture_set_box_shape", {box, 5, 5});
    CallAs(inst, "physics_fixture_set_kinematic", {box});
    // The result is the fixture's number on the body. The first bind creates the body and gives 0;
    // the second adds to the same body and gives 1.
    EXPECT_EQ(CallAs(inst, "physics_fixture_bind", {box, inst->id}).Real(), 0);
    EXPECT_EQ(Var(inst, "kinematic"), 1);  // density 0 with the flag
    EXPECT_EQ(CallAs(inst, "physics_fixture_bind", {box, inst->id}).Real(), 1);
    int count = 0;
    for (b2Fixture* f = inst->physics_body->body->GetFixtureList(); f; f = f->GetNext()) count++;
    EXPECT_EQ(count, 2);

    CallAs(inst, "physics_set_friction", {1, 0.7});
    EXPECT_NEAR(CallAs(inst, "physics_get_friction", {1}).Real(), 0.7, 1e-6);
    // Removal gives 1 when there was such a fixture and 0 when not; in between, the friction of
    // the missing number reads as 0.
    EXPECT_EQ(CallAs(inst, "physics_remove_fixture", {inst->id, 1}).Real(), 1);
    EXPECT_EQ(CallAs(inst, "physics_get_friction", {1}).Real(), 0);
    EXPECT_EQ(CallAs(inst, "physics_remove_fixture", {inst->id, 1}).Real(), 0);

    // A definition of density 0.5 makes a dynamic body whatever its flag.
    CInstance* other = Make(80, 50);
    // The same definition is edited and bound again with its kinematic flag still set from above,
    // so the density alone decides the new body's type.
    CallAs(other, "physics_fixture_set_density", {box, 0.5});
    CallAs(other, "physics_fixture_bind", {box, other->id});
    EXPECT_EQ(Var(other, "dynamic"), 1);

    // A polygon with too few points is refused; binding goes on without it.
    RuntimeErrorCapture errors;
    const int poly = static_cast<int>(CallAs(inst, "physics_fixture_create").Real());
    CallAs(inst, "physics_fixture_set_polygon_shape", {poly});
    CallAs(inst, "physics_fixture_add_point", {poly, 0, 0});
    CallAs(inst, "physics_fixture_add_point", {poly, 10, 0});
    // Two points are one short of a polygon, so -1 comes back in place of a fixture number, and
    // the message names the object, o.
    EXPECT_EQ(CallAs(inst, "physics_fixture_bind", {poly, other->id}).Real(), -1);
    EXPECT_EQ(errors.Take(), "Too few vertices in polygon shape fixture for o");
}

TEST_F(PhysicsBuiltinsTest, StaticBodiesGivenAVelocityTurnKinematic) {
    StartWorld({ObjDef("o")});
    CInstance* inst = Make(50, 50);
    // Density 0 without the kinematic flag makes a static body, which is neither kinematic nor
    // dynamic.
    BindBox(inst, 5, 5, 0);
    EXPECT_EQ(Var(inst, "kinematic"), 0);
    EXPECT_EQ(Var(inst, "dynamic"), 0);
    // Box2D ignores a velocity set on a static body, so the body has to change type for the value
    // to stick.
    SetVar(inst, "linear_velocity_x", 5);
    EXPECT_EQ(Var(inst, "kinematic"), 1);
    EXPECT_NEAR(Var(inst, "linear_velocity_x"), 5, 1e-4);
    testgame::Frame();
    // One frame is 1/30 s, so 5 pixels a second move it about 0.1667 pixels.
    EXPECT_NEAR(inst->x, 50 + 5.0 / 30, 1e-3);

    // Forces leave a kinematic body alone.
    CallAs(inst, "physics_apply_impulse", {50, 50, 100, 0});
    EXPECT_NEAR(Var(inst, "linear_velocity_x"), 5, 1e-4);
}

TEST_F(PhysicsBuiltinsTest, OverlapsAreTestedAtTheGivenPlace) {
    StartWorld({ObjDef("o")});
    CInstance* a = Make(0, 0);
    BindBox(a, 5, 5, 0);
    CInstance* b = Make(100, 0);
    BindBox(b, 5, 5, 0);
    // The boxes reach 5 pixels each way. At 0 `a` covers -5 to 5, clear of `b` at 95 to 105; at 95
    // and turned 45 degrees it reaches to about 95 + 7.07, well into `b`.
    EXPECT_EQ(CallAs(a, "physics_test_overlap", {0, 0, 0, b->id}).Real(), 0);
    EXPECT_EQ(CallAs(a, "physics_test_overlap", {95, 0, 45, b->id}).Real(), 1);
    // Here -1 means the caller. Placed at 95 its box covers 90 to 100, away from its own body at
    // -5 to 5; `b`, which it would touch, does not count.
    EXPECT_EQ(CallAs(a, "physics_test_overlap", {95, 0, 0, -1}).Real(), 0) << "itself, where it stands";
}

}  // namespace
