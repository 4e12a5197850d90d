// Contacts gathered over a game step's library steps and raised as one
// collision event on each instance, with their points and normals.
#include "engine/Physics/PhysicsFixture.h"
#include "support/ConsoleCapture.h"

namespace {

using testgame::ObjDef;

struct Seen {
    int object, self, other, points;
    float x, y, nx, ny;
};

class PhysicsContactsTest : public PhysicsTest {
protected:
    // Floor (object 0) and box (object 1) collide with each other; object 2
    // has no physics. The box rests on the floor, already touching it.
    void SetUpPair(int updateSpeed) {
        ObjDef floor("oFloor"), box("oBox"), plain("oPlain");
        floor.events.push_back({EVENT_COLLISION, 1, 1});
        box.events.push_back({EVENT_COLLISION, 0, 2});
        StartWorld({floor, box, plain});
        CallAs(nullptr, "physics_world_update_speed", {updateSpeed});
        floorInst = Make(100, 100, 0);
        BindBox(floorInst, 50, 5, 0);
        boxInst = Make(100, 90.2f, 1);  // its bottom 0.2 pixels into the floor's top
        BindBox(boxInst, 5, 5, 1);
        testgame::CurrentHandler() = [this](int code, CInstance* self, CInstance* other) {
            Seen s{code == 1 ? 0 : 1, self->id, other->id, static_cast<int>(Var(self, "collision_points")), 0, 0, 0, 0};
            s.x = static_cast<float>(Var(self, "collision_x", 0));
            s.y = static_cast<float>(Var(self, "collision_y", 0));
            s.nx = static_cast<float>(Var(self, "col_normal_x", 0));
            s.ny = static_cast<float>(Var(self, "col_normal_y", 0));
            seen.push_back(s);
            if (onEvent) onEvent(self);
        };
    }

    CInstance* floorInst = nullptr;
    CInstance* boxInst = nullptr;
    std::vector<Seen> seen;
    std::function<void(CInstance*)> onEvent;
};

TEST_F(PhysicsContactsTest, ThreeLibraryStepsGiveOneEventOnEachWithEveryManifold) {
    SetUpPair(90);  // three library steps a game step
    testgame::Frame();
    ASSERT_EQ(seen.size(), 2u);
    // The box's events and the floor's, once each, both ways.
    EXPECT_NE(seen[0].self, seen[1].self);
    EXPECT_EQ(seen[0].other, seen[1].self);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.points, 6) << "two points in each of three manifolds";
        EXPECT_NEAR(s.y, 95, 0.5);  // on the floor's top face
        EXPECT_NEAR(s.x, 100, 5.5);
        EXPECT_NEAR(std::fabs(s.ny), 1, 1e-4);
        EXPECT_NEAR(s.nx, 0, 1e-4);
    }
    // Outside the events nothing is current.
    EXPECT_EQ(Var(boxInst, "collision_points"), 0);
    EXPECT_EQ(Var(boxInst, "collision_x", 0), -12345) << "a point outside an event is not read";
}

TEST_F(PhysicsContactsTest, EachManifoldsPointsLieWhereTheBodiesStoodInItsLibraryStep) {
    SetUpPair(90);  // three library steps of 1/90 s
    SetVar(boxInst, "linear_velocity_x", 90);  // a pixel a library step
    std::vector<float> middles;                // of each manifold's two points
    onEvent = [&](CInstance* self) {
        if (self != boxInst) return;
        ASSERT_EQ(Var(self, "collision_points"), 6);
        for (int m = 0; m < 3; m++)
            middles.push_back(static_cast<float>(Var(self, "collision_x", 2 * m) + Var(self, "collision_x", 2 * m + 1)) / 2);
    };
    testgame::Frame();
    ASSERT_EQ(middles.size(), 3u);
    EXPECT_NEAR(middles[1] - middles[0], 1, 0.1);
    EXPECT_NEAR(middles[2] - middles[1], 1, 0.1);
    EXPECT_NEAR(middles[2], boxInst->x, 0.1) << "the last under the box as the step left it";
}

TEST_F(PhysicsContactsTest, APointPastTheCountIsNotRead) {
    SetUpPair(30);
    onEvent = [this](CInstance* self) {
        const int n = static_cast<int>(Var(self, "collision_points"));
        EXPECT_EQ(n, 2);
        EXPECT_EQ(Var(self, "collision_x", n), -12345);
        EXPECT_NE(Var(self, "collision_x", n - 1), -12345);
    };
    testgame::Frame();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PhysicsContactsTest, TheNinthManifoldIsDroppedWithAWarning) {
    SetUpPair(300);  // ten library steps
    ConsoleCapture console;
    testgame::Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].points, 16);  // eight manifolds kept
    EXPECT_TRUE(console.Contains("WARNING: Too many manifolds in collision\n"));
}

TEST_F(PhysicsContactsTest, AnInstanceChangingObjectInItsEventRaisesNoMoreForItsOldFixtures) {
    SetUpPair(30);
    onEvent = [](CInstance* self) { self->ChangeObject(2); };
    testgame::Frame();
    ASSERT_EQ(seen.size(), 1u);
    const int changed = seen[0].self;
    CInstance* inst = Instance_FindById(changed);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->physics_body, nullptr);  // its new object has no physics
    seen.clear();
    onEvent = nullptr;
    testgame::Frame();
    EXPECT_TRUE(seen.empty());
}

TEST_F(PhysicsContactsTest, ASensorReportsWhenItBeginsToOverlap) {
    ObjDef a("oA"), b("oB");
    a.events.push_back({EVENT_COLLISION, 1, 1});
    b.events.push_back({EVENT_COLLISION, 0, 2});
    StartWorld({a, b});
    CallAs(nullptr, "physics_world_gravity", {0, 0});
    CInstance* sensor = Make(0, 0, 0);
    const int f = static_cast<int>(CallAs(sensor, "physics_fixture_create").Real());
    CallAs(sensor, "physics_fixture_set_circle_shape", {f, 10});
    CallAs(sensor, "physics_fixture_set_sensor", {f, 1});
    CallAs(sensor, "physics_fixture_bind", {f, sensor->id});
    CInstance* box = Make(5, 0, 1);
    BindBox(box, 2, 2, 1);
    int events = 0, points = -1;
    testgame::CurrentHandler() = [&](int, CInstance* self, CInstance*) {
        events++;
        points = static_cast<int>(Var(self, "collision_points"));
    };
    testgame::Frame();
    EXPECT_EQ(events, 2);
    EXPECT_EQ(points, 0);
    testgame::Frame();  // still overlapping: it began last step
    EXPECT_EQ(events, 2);
}

}  // namespace
