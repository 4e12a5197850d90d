// The physics world: 500 dynamic boxes dropped in a 25 x 20 grid onto a
// static floor, stepped one game step (update speed 60 at game speed 30:
// two library steps) at a time through the room's first 120 steps while
// they fall, pile up and settle; goal at most 2 ms per game step.
// And 5,000 liquid particles in a box (a floor and two walls), stepped the
// same way while the block slumps and settles; goal at most 4 ms per step.
#include <benchmark/benchmark.h>
#include <box2d/b2_world.h>

#include "Object/Instance_Class.h"
#include "Physics/PhysicsFixture_Class.h"
#include "Physics/PhysicsWorld_Class.h"
#include "engine/Run/TestGame.h"

namespace {

constexpr int kColumns = 25, kRows = 20, kSettleSteps = 120;
constexpr float kScale = 0.1f;

// A room whose boxes (object 0) collide with each other and the floor (object 1).
void BuildRoom() {
    testgame::Reset();
    testgame::ObjDef box("oBox"), floor("oFloor");
    box.events.push_back({EVENT_COLLISION, 0, 1});
    box.events.push_back({EVENT_COLLISION, 1, 1});
    testgame::Start(testgame::Build({box, floor}, {testgame::RoomDef("r")}));
    Physics_InstallServices();
    RunningRoom->physics_world = new CPhysicsWorldClass(kScale, 60);

    CPhysicsFixtureClass* ground = PhysicsFixture_Create();
    ground->SetBoxShape(400 * kScale, 10 * kScale);
    RunningRoom->physics_world->CreateFixtureBody(ground, RunningRoom->CreateInstance(400, 600, 1), 0, 0);
    CPhysicsFixtureClass* crate = PhysicsFixture_Create();
    crate->SetBoxShape(6 * kScale, 6 * kScale);
    crate->definition.density = 1;
    for (int r = 0; r < kRows; r++)
        for (int c = 0; c < kColumns; c++)
            RunningRoom->physics_world->CreateFixtureBody(
                crate, RunningRoom->CreateInstance(100 + c * 24.0f + (r % 2) * 6, 100 + r * 20.0f, 0), 0, 0);
    PhysicsFixture_Delete(ground->id);
    PhysicsFixture_Delete(crate->id);
}

// Times game steps of the room's world, built again (untimed) every
// kSettleSteps steps.
template <typename Build>
void TimeSettling(benchmark::State& state, Build build) {
    int step = kSettleSteps;
    for (auto _ : state) {
        if (step == kSettleSteps) {
            state.PauseTiming();
            build();
            step = 0;
            state.ResumeTiming();
        }
        RunningRoom->physics_world->Update(30, false);
        step++;
    }
}

void BM_PhysicsWorldSettling(benchmark::State& state) {
    TimeSettling(state, BuildRoom);
    state.counters["bodies"] = RunningRoom->physics_world->world->GetBodyCount();
    testgame::Reset();
}
BENCHMARK(BM_PhysicsWorldSettling)->Unit(benchmark::kMillisecond);

// A 71 x 71 block of particles 4.5 pixels apart (radius 3) in a box 400
// pixels wide.
void BuildTank() {
    testgame::Reset();
    testgame::Start(testgame::Build({testgame::ObjDef("oWall")}, {testgame::RoomDef("r")}));
    Physics_InstallServices();
    auto* world = new CPhysicsWorldClass(kScale, 60);
    RunningRoom->physics_world = world;
    CPhysicsFixtureClass* wall = PhysicsFixture_Create();
    const struct {
        float x, y, hw, hh;
    } walls[] = {{400, 600, 210, 10}, {190, 400, 10, 200}, {610, 400, 10, 200}};
    for (const auto& w : walls) {
        wall->SetBoxShape(w.hw * kScale, w.hh * kScale);
        world->CreateFixtureBody(wall, RunningRoom->CreateInstance(w.x, w.y, 0), 0, 0);
    }
    PhysicsFixture_Delete(wall->id);
    world->SetParticleRadius(3);
    world->BeginParticleGroup(0, 0, 400, 420, 0, 0, 0, 0, 0xFF8000, 1, 1, 0);
    world->SetParticleGroupBox(158, 158);
    world->EndParticleGroup();
}

void BM_PhysicsParticlesInABox(benchmark::State& state) {
    TimeSettling(state, BuildTank);
    state.counters["particles"] = RunningRoom->physics_world->ParticleCount();
    testgame::Reset();
}
BENCHMARK(BM_PhysicsParticlesInABox)->Unit(benchmark::kMillisecond);

}  // namespace
