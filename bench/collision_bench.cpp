// The collision pass over 2,000 moving instances of two objects that have
// Collision events for each other, with the object-pair way and with the
// instance tree.

#include <benchmark/benchmark.h>

#include <random>

#include "../tests/engine/Run/TestGame.h"
#include "../tests/support/FakeInstanceServices.h"
#include "Option/Option_Main.h"
#include "Room/InstanceTree.h"
#include "Run/Collision_Pass.h"

namespace {

using namespace testgame;

// Both settings of the tree argument draw from the same seed, so they start with the same places
// and speeds and can be compared. The timed loop moves the instances itself before each pass, so
// the moving is part of the reported time in both.
void BM_CollisionPass(benchmark::State& state) {
    const bool tree = state.range(0) != 0;
    const int count = 2000, extent = 3000;
    FakeInstanceServices assets;
    assets.AddSprite(0, 16, 16, 8, 8);
    Reset();
    g_Options.fastCollision = tree;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pos(0, extent);
    RoomDef room("rBench");
    // The index modulo 2 alternates the two objects, 1,000 instances of each, with ids from 100001
    // to 102000.
    for (int i = 0; i < count; i++) room.instances.push_back({pos(rng), pos(rng), i % 2, 100001 + i});
    ObjDef a("oA"), b("oB");
    a.events = {{4, 1, 1}};
    b.events = {{4, 0, 2}};
    if (!Start(Build({a, b}, {room}))) {
        state.SkipWithError("game did not start");
        return;
    }
    for (int i = 0; i < Object_Count(); i++) Object_Get(i)->sprite_index = 0;
    std::uniform_real_distribution<float> v(-3, 3);
    for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
        inst->SetSpriteIndex(0);
        inst->SetHSpeed(v(rng));
        inst->SetVSpeed(v(rng));
    }
    int64_t events = 0;
    CurrentHandler() = [&events](int, CInstance*, CInstance*) { events++; };
    for (auto _ : state) {
        for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) {
            // The next place is tried first and the speed turned before the step, which keeps the
            // instances inside 0 to 3000: at x 2999 with speed 2.5 the trial gives 3001.5, so the
            // speed becomes -2.5 and x 2996.5.
            float nx = inst->x + inst->hspeed, ny = inst->y + inst->vspeed;
            if (nx < 0 || nx > extent) inst->hspeed = -inst->hspeed;
            if (ny < 0 || ny > extent) inst->vspeed = -inst->vspeed;
            inst->SetPosition(inst->x + inst->hspeed, inst->y + inst->vspeed);
        }
        Collision_RunPass();
    }
    // A mean, since the two runs may make different numbers of passes.
    state.counters["events/pass"] = benchmark::Counter((double)events / (double)state.iterations());
    Reset();
    InstanceTree_Drop();
    g_Options.fastCollision = false;
}
BENCHMARK(BM_CollisionPass)->Arg(0)->Arg(1)->ArgName("tree")->Unit(benchmark::kMicrosecond);

}  // namespace
