// A kdat-built game run by the runner on the null device: a crate dropped
// in a room whose data switches physics on comes to rest on a floor eight
// times its width, and meets it through collision events.
#include <gtest/gtest.h>

#include <string>

#include "Object/Instance_Class.h"
#include "Physics/PhysicsWorld_Class.h"
#include "Room/Room_Main.h"
#include "engine/Physics/PhysicsDropGame.h"
#include "engine/Runner/RunnerTestGame.h"
#include "support/TempSandbox.h"

using namespace runnertest;

namespace {

constexpr int kSteps = 120;

struct SeenRun {
    int steps = 0, collisions = 0, firstCollision = 0;
    bool roomHasWorld = false, templateHasWorld = false;
    float y = 0, angle = 0;
};
SeenRun s_seen;

void CrateStep(CInstance* self, CInstance*) {
    if (++s_seen.steps == 1) {
        s_seen.roomHasWorld = RunningRoom && RunningRoom->physics_world;
        s_seen.templateHasWorld = Room_Get(0) && Room_Get(0)->physics_world;
    }
    s_seen.y = self->y;
    s_seen.angle = self->image_angle;
    if (s_seen.steps == kSteps) PendingRoomCode = ROOM_CODE_END_GAME;
}

void CrateMeetsFloor(CInstance*, CInstance*) {
    if (!s_seen.collisions++) s_seen.firstCollision = s_seen.steps;
}

TEST(PhysicsGame, ADroppedCrateComesToRestOnTheFloor) {
    TempSandbox sandbox;
    const std::string game = sandbox.program + "game.kdat";
    ASSERT_EQ(physicsdrop::Build(game), "");

    s_seen = SeenRun{};
    RunnerTestState state;
    CompiledGameLink_SetBuild(physicsdrop::Link(CrateStep, CrateMeetsFloor));
    // Frames run back to back: the world steps by the room speed, not the clock.
    EXPECT_EQ(RunMain({"-game", game, "-manualvsync"}), 0);

    EXPECT_EQ(s_seen.steps, kSteps);
    EXPECT_TRUE(s_seen.roomHasWorld);
    EXPECT_TRUE(s_seen.templateHasWorld);
    // The floor's top is at 92 and the crate's half height 8: it rests at 84.
    EXPECT_NEAR(s_seen.y, 84, 1);
    EXPECT_NEAR(s_seen.angle, 0, 0.5);
    // Falling 64 pixels at 100 pixels/s^2 takes about 1.1 s (34 steps).
    EXPECT_GT(s_seen.firstCollision, 25);
    EXPECT_LT(s_seen.firstCollision, 45);
    // One event a step while it settles; a sleeping body reports no more.
    EXPECT_GE(s_seen.collisions, 5);
}

}  // namespace
