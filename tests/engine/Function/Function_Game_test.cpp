/*
 * Runs the movement, collision, instance, room and path-planning built-ins by name against a small
 * game built in memory. Begin starts a one-room game and makes its first instance the caller; Call
 * then looks the name up in the built-in table, passes the numbers on and gives back the result.
 * Tests judge that result together with what the call left behind: instance fields, recorded
 * events, captured errors or the pending room code. Since the game and the table are global, they
 * are reset both before and after each test. A test that uses self must call Begin first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "Code/BuiltinTable.h"
#include "Function/Function_Game.h"
#include "Motion/Motion_Planning.h"
#include "Platform/Random.h"
#include "Run/Run_Command.h"
#include "engine/Run/TestGame.h"
#include "support/FakeInstanceServices.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using namespace testgame;

// Calls a registered built-in by name with real arguments.
struct GameBuiltins : ::testing::Test {
    FakeInstanceServices assets;
    // Null until Begin has run. It serves as both self and other for calls that name no instance.
    CInstance* self = nullptr;

    void SetUp() override {
        Reset();
        // The table is emptied before the family is registered, so that its entries start at index
        // 0.
        Builtin_FreeTable();
        Game_RegisterFunctions();
        // Sprite 0 is 16 by 16 with its origin in the top left corner. Expected values build on
        // that: an instance at x = 0 reaches to 15.
        assets.AddSprite(0, 16, 16, 0, 0);
    }
    void TearDown() override {
        Reset();
        Builtin_FreeTable();
    }
    // Each instance is given as x, y, object index and id. With the default objects, index 0 is oA
    // and 1 is oB.
    void Begin(std::vector<InstDef> instances, std::vector<ObjDef> objs = {ObjDef("oA"), ObjDef("oB")}) {
        RoomDef room("r");
        room.instances = std::move(instances);
        ASSERT_TRUE(Start(Build(objs, {room})));
        // Objects and the instances already running are given the sprite separately. Without one
        // the instances would have no box for the collision tests to hit.
        for (int i = 0; i < Object_Count(); i++) Object_Get(i)->sprite_index = 0;
        for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) inst->SetSpriteIndex(0);
        self = RunningRoom->instances.head;
    }
    ScriptValue CallValue(const char* name, std::initializer_list<double> values, CInstance* who = nullptr) {
        int32_t id = Builtin_FindIndex(name);
        EXPECT_GE(id, 0) << name;
        // There is room for 16 arguments, and a longer list would run past both arrays. The
        // pointers refer to args, which therefore has to live until the call is over.
        ScriptValue args[16];
        ScriptValue* ptrs[16];
        int n = 0;
        for (double d : values) {
            ScriptValue_InitReal(&args[n], d);
            ptrs[n] = &args[n];
            n++;
        }
        ScriptValue result;
        // Starting from undefined lets a test tell a built-in that set no result from one that
        // returned 0.
        ScriptValue_InitUndefined(&result);
        Builtin_CallById(who ? who : self, who ? who : self, &result, n, id, ptrs, name);
        return result;
    }
    double Call(const char* name, std::initializer_list<double> values, CInstance* who = nullptr) {
        ScriptValue r = CallValue(name, values, who);
        // Undefined becomes NaN, which equals no number, so a missing result cannot slip through
        // EXPECT_EQ.
        return r.kind == ValueKind::Undefined ? NAN : r.real;
    }
};

TEST_F(GameBuiltins, TheFamilyHasNinetyFiveEntries) {
    EXPECT_EQ(BuiltinCount, 95);
    // An entry's index follows from the order of registration. Checking the first, the last and
    // two between catches an entry that was added, dropped or moved.
    EXPECT_EQ(Builtin_FindIndex("move_random"), 0);
    EXPECT_EQ(Builtin_FindIndex("mp_linear_step"), 22);
    EXPECT_EQ(Builtin_FindIndex("collision_point"), 43);
    EXPECT_EQ(Builtin_FindIndex("rectangle_in_circle"), 94);
}

TEST_F(GameBuiltins, GeometryTests) {
    // The rectangle tests answer 0 for apart, 1 for inside and 2 for overlapping. Borders count:
    // (3, 4) is exactly 5 from the centre and lies in the circle, and rectangles sharing just the
    // edge x = 10 overlap. Swapped corners make point_in_rectangle fail, while
    // rectangle_in_rectangle accepts them. A rectangle that encloses the whole triangle gives 0.
    struct Case {
        const char* name;
        std::initializer_list<double> args;
        double expected;
    } cases[] = {
        {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},
        {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
        {"point_in_triangle", {1, 1, 0, 0, 10, 0, 0, 10}, 1},
        {"point_in_triangle", {6, 6, 0, 0, 10, 0, 0, 10}, 0},
        {"point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"point_in_circle", {3, 4.1, 0, 0, 5}, 0},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 10, 0, 20, 10}, 2},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1},
        {"rectangle_in_rectangle", {0, 0, 10, 10, 11, 0, 20, 10}, 0},
        {"rectangle_in_rectangle", {10, 10, 0, 0, 20, 20, -5, -5}, 1},
        {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"rectangle_in_triangle", {-1, -1, 2, 2, 0, 0, 10, 0, 0, 10}, 2},
        {"rectangle_in_triangle", {0, 0, 100, 100, 40, 40, 50, 40, 40, 50}, 0},
        {"rectangle_in_circle", {-3, -4, 3, 4, 0, 0, 5}, 1},
        {"rectangle_in_circle", {0, 0, 10, 10, 0, 0, 5}, 2},
        {"rectangle_in_circle", {6, 6, 10, 10, 0, 0, 5}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args), c.expected) << c.name;
}

TEST_F(GameBuiltins, SnapsAndWraps) {
    Begin({{0, 0, 0, 100001}});
    // The tolerance lies between these two positions: 0.0005 off the grid still counts as snapped
    // and 0.002 does not.
    self->SetPosition(32.0005f, 0);
    EXPECT_EQ(Call("place_snapped", {16, 0}), 1);
    self->SetPosition(32.002f, 0);
    EXPECT_EQ(Call("place_snapped", {16, 0}), 0);
    // Leaving on the left adds the room width, so -1 becomes 639. A position of exactly 640 is not
    // yet outside and stays.
    self->SetPosition(-1, 5);
    Call("move_wrap", {1, 0, 0});
    EXPECT_EQ(self->x, 640 - 1);
    self->SetPosition(640, 5);
    Call("move_wrap", {1, 0, 0});
    EXPECT_EQ(self->x, 640);
}

// move_random keeps the box inside the room even when the box lies left of
// the instance's position (a negative lower bound), without wrapping to
// huge unsigned numbers.
TEST_F(GameBuiltins, MoveRandomStaysInTheRoomWithNegativeBounds) {
    assets.AddSprite(1, 16, 16, -20, -20);  // the box lies right of and below the position
    Begin({{100, 100, 0, 100001}});
    self->SetSpriteIndex(1);
    // A fixed seed gives the same 200 positions on every run, so a failure can be repeated.
    Random_SetSeed(5);
    for (int i = 0; i < 200; i++) {
        Call("move_random", {0, 0});
        // The box starts 20 to the right of the position, so x may go down to -20 while the box
        // still begins at 0.
        ASSERT_GE(self->x, -20);
        ASSERT_LT(self->x, 640);
        IntRect b = self->GetBoundingBox();
        EXPECT_GE(b.left, 0);
        EXPECT_LE(b.right, 640);
    }
}

TEST_F(GameBuiltins, MoveRandomGivesUpAfterAHundredTries) {
    ObjDef wall("oWall");
    wall.solid = true;
    std::vector<InstDef> inst{{50, 50, 0, 100001}};
    int id = 100002;
    // 40 columns of 30 solid blocks cover the whole room. Every position tried is blocked, and the
    // instance must end up where it began.
    for (int x = 0; x < 640; x += 16)
        for (int y = 0; y < 480; y += 16) inst.push_back({x, y, 1, id++});
    Begin(inst, {ObjDef("oA"), wall});
    Call("move_random", {0, 0});
    EXPECT_EQ(self->x, 50);
    EXPECT_EQ(self->y, 50);
}

TEST_F(GameBuiltins, QueriesOfInstances) {
    Begin({{0, 0, 0, 100001}, {100, 0, 1, 100002}, {200, 0, 1, 100003}});
    // -4 is the answer for no instance, -1 as an argument means the caller and -3 means all.
    EXPECT_EQ(Call("instance_find", {1, 0}), 100002);
    EXPECT_EQ(Call("instance_find", {1, 2}), -4);
    EXPECT_EQ(Call("instance_find", {1, -1}), -4);
    EXPECT_EQ(Call("instance_number", {1}), 2);
    EXPECT_EQ(Call("instance_number", {-1}), 1);
    // A deactivated caller is not counted, even when it asks about itself.
    self->deactivated = true;
    EXPECT_EQ(Call("instance_number", {-1}), 0);
    self->deactivated = false;
    EXPECT_EQ(Call("instance_nearest", {150, 0, 1}), 100002);  // equally near: the first walked
    // An instance id in place of an object finds nothing here.
    EXPECT_EQ(Call("instance_nearest", {0, 0, 100002}), -4);
    EXPECT_EQ(Call("instance_furthest", {0, 0, 1}), 100003);
    EXPECT_EQ(Call("place_meeting", {95, 0, 1}), 1);
    EXPECT_EQ(Call("place_meeting", {95, 0, -4}), 0);
    EXPECT_EQ(Call("collision_point", {105, 5, 1, 0, 0}), 100002);
    // The area from 90 to 250 touches both instances of oB, and the first one is returned.
    EXPECT_EQ(Call("collision_rectangle", {90, 0, 250, 4, -3, 0, 1}), 100002);
    EXPECT_EQ(Call("collision_line", {0, 8, 300, 8, 1, 0, 1}), 100002);
    EXPECT_EQ(Call("collision_circle", {205, 5, 3, -3, 0, 1}), 100003);
    // The gap is measured between boxes: the caller ends at 15 and the nearest oB begins at 100,
    // which makes 85. For an object that does not exist the answer is 1000000.
    EXPECT_EQ(Call("distance_to_object", {1}), 100 - 15);
    EXPECT_EQ(Call("distance_to_object", {99}), 1000000);
    EXPECT_EQ(Call("distance_to_point", {5, 5}), 0);
    ScriptValue meeting = CallValue("position_meeting", {101, 1, 1});
    EXPECT_EQ(meeting.kind, ValueKind::Bool);
    EXPECT_EQ(meeting.real, 1);
}

TEST_F(GameBuiltins, CreateDestroyAndCopy) {
    std::vector<int> events;
    ObjDef a("oA");
    // The last number of each entry is the code that the handler receives: 1 for create, 2 for
    // destroy and 3 for clean up.
    a.events = {{0, 0, 1}, {1, 0, 2}, {12, 0, 3}};
    Begin({{0, 0, 0, 100001}}, {a});
    CurrentHandler() = [&](int code, CInstance*, CInstance*) { events.push_back(code); };
    RuntimeErrorCapture errors;
    EXPECT_EQ(Call("instance_create", {1, 1, 9}), -1);
    EXPECT_EQ(errors.Take(), "Creating instance for non-existing object: 9");
    double id = Call("instance_create", {1, 1, 0});
    // Ids given at run time lie above those placed in the room.
    EXPECT_GT(id, 200000);
    EXPECT_EQ(events, std::vector<int>{1});
    events.clear();
    // The argument 0 asks for a copy without running its create event.
    double copy = Call("instance_copy", {0});
    EXPECT_TRUE(events.empty());
    EXPECT_NE(copy, id);
    EXPECT_EQ(Instance_FindById((int)copy)->x, self->x);
    Call("instance_destroy", {id, 0});
    EXPECT_EQ(events, std::vector<int>{3});  // without perf: Clean Up only
    events.clear();
    // Without arguments the caller destroys itself. The second call adds no events, and the
    // instance can still be read afterwards, since it is so far only marked as destroyed.
    Call("instance_destroy", {});
    Call("instance_destroy", {});  // once per instance
    EXPECT_EQ(events, (std::vector<int>{2, 3}));
    EXPECT_TRUE(self->destroyed);
}

TEST_F(GameBuiltins, DeactivationWalks) {
    Begin({{0, 0, 0, 100001}, {100, 0, 1, 100002}, {300, 300, 1, 100003}});
    // The region holds the caller and 100002, while 100003 at (300, 300) lies outside it.
    Call("instance_deactivate_region", {0, 0, 150, 50, 1, 1});
    EXPECT_FALSE(self->deactivated);  // notme keeps the caller
    EXPECT_TRUE(Instance_FindById(100002)->deactivated);
    EXPECT_FALSE(Instance_FindById(100003)->deactivated);
    // The pending changes are worked off and the list emptied, so that the count below comes from
    // the next call alone.
    Step_ProcessPending();
    ActivationList.Clear();
    Call("instance_activate_object", {-1});
    EXPECT_EQ(ActivationList.count, 1);  // appended even though it was active
    Call("instance_activate_all", {});
    EXPECT_FALSE(Instance_FindById(100002)->deactivated);
    Call("instance_deactivate_all", {1});
    EXPECT_TRUE(Instance_FindById(100003)->deactivated);
    EXPECT_FALSE(self->deactivated);
}

TEST_F(GameBuiltins, RoomRequests) {
    Begin({{0, 0, 0, 100001}});
    // The room functions just record a request. The last one wins, and no room changes during the
    // call.
    Call("room_goto", {0});
    EXPECT_EQ(PendingRoomCode, 0);
    EXPECT_EQ(Call("room_next", {0}), -1);
    EXPECT_EQ(Call("room_previous", {5}), -1);
    Call("game_end", {});
    EXPECT_EQ(PendingRoomCode, ROOM_CODE_END_GAME);
    Call("game_restart", {});
    EXPECT_EQ(PendingRoomCode, ROOM_CODE_RESTART);
    PendingRoomCode = ROOM_CODE_NONE;
    EXPECT_EQ(Call("transition_exists", {0}), -1);
}

// ---- Planners ---------------------------------------------------------------------------------

TEST_F(GameBuiltins, LinearStepsReachAndStopAtBlocks) {
    ObjDef wall("oWall");
    wall.solid = true;
    Begin({{0, 0, 0, 100001}, {200, 0, 1, 100002}}, {ObjDef("oA"), wall});
    // The step of 100 is longer than the way, so the instance stops on the goal and does not
    // overshoot. The next call goes 10 of the remaining 450 and returns 0.
    EXPECT_EQ(Call("mp_linear_step", {50, 0, 100, 0}), 1);
    EXPECT_EQ(self->x, 50);
    EXPECT_EQ(Call("mp_linear_step", {500, 0, 10, 0}), 0);
    EXPECT_EQ(self->x, 60);
    // A goal inside the wall: "reached" without moving.
    self->SetPosition(190, 0);
    EXPECT_EQ(Call("mp_linear_step", {200, 0, 100, 0}), 1);
    EXPECT_EQ(self->x, 190);
}

TEST_F(GameBuiltins, PotentialStepsTurnAtMostTheirLimit) {
    ObjDef wall("oWall");
    wall.solid = true;
    std::vector<InstDef> inst{{0, 100, 0, 100001}};
    int id = 100002;
    for (int y = 0; y < 480; y += 16) inst.push_back({100, y, 1, id++});  // a wall across the way
    Begin(inst, {ObjDef("oA"), wall});
    // The first setting, 30 degrees, is the turning limit checked in the loop. The extra 0.0001
    // there allows for float rounding.
    MP_SetPotentialSettings(30, 10, 3, true);
    self->SetDirection(0);
    for (int i = 0; i < 30; i++) {
        float before = self->direction;
        Call("mp_potential_step", {300, 100, 4, 0});
        EXPECT_LE(MP_AngleDifference(before, self->direction), 30.0001);
        // The caller's right edge is at x + 15 and must stay left of the wall at 100.
        EXPECT_LT(self->x, 100 - 15);  // never through the wall
    }
}

TEST_F(GameBuiltins, PathPlannersRestoreTheInstance) {
    Begin({{0, 0, 0, 100001}});
    assets.SetPath(3, {});
    EXPECT_EQ(Call("mp_linear_path", {3, 100, 0, 30, 0}), 1);
    // The planner steps the instance along the way to test each place, so it has to put it back.
    // Steps of 30 towards 100 need at least four points, and the last one is the goal itself.
    EXPECT_EQ(self->x, 0);
    auto p = FakeInstanceServices::PathPoints(3);
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p.back().x, 100);
    RuntimeErrorCapture errors;
    // Path 9 was never set up. The result is then undefined, which Call turns into NaN.
    EXPECT_TRUE(std::isnan(Call("mp_linear_path", {9, 100, 0, 30, 0})));
    EXPECT_EQ(errors.Take(), "Trying to assign to a non-existing path.");
}

}  // namespace
