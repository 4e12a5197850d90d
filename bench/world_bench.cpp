// Frames per second of a room with 1,000 instances that each run a small
// Step event (a variable read and write and a move), headless: no waiting,
// no drawing.
#include <benchmark/benchmark.h>

#include "../tests/engine/Run/TestGame.h"
#include "Core/RunFlags.h"
#include "Variable/BuiltinVar.h"

using namespace testgame;

namespace {

void SmallStep(int, CInstance* self, CInstance*) {
    ScriptValue* counter = self->GetSlot(0);
    double n = counter->kind == ValueKind::Real ? counter->real : 0;
    ScriptValue_InitReal(counter, n + 1);
    self->x += 1;
    if (self->x > 600) self->x = 0;
}

void BM_WorldFrame(benchmark::State& state) {
    Reset();
    ObjDef mover("mover"), child("child");
    mover.events = {{EVENT_STEP, STEP_NORMAL, 1}};
    child.parent = 0;  // half the instances inherit the handler
    RoomDef room("room");
    const int count = (int)state.range(0);
    for (int i = 0; i < count; i++) room.instances.push_back({i % 640, i / 640, i % 2, 100001 + i});
    CurrentHandler() = SmallStep;
    std::string error;
    if (!Start(Build({mover, child}, {room}), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    AlternateSync = true;
    for (auto _ : state) Frame_Run();
    state.counters["frames_per_second"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    Reset();
}
BENCHMARK(BM_WorldFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Every instance moves to the next of 20 depths through its `depth`, as a
// script's assignment does.
int g_depthVariable = -1;
void ChangeDepth(int, CInstance* self, CInstance*) {
    ScriptValue d;
    ScriptValue_InitReal(&d, static_cast<double>((static_cast<int>(self->depth) + 1) % 20));
    Variable_SetValue(self, g_depthVariable, ARRAY_INDEX_NONE, &d);
}

// 1,000 instances over 20 depths, each changing depth every step; argument
// 1 runs in the layer mode (every instance on a dynamic layer of its depth),
// 0 in the legacy mode. The layer mode's step is to stay within 1.5 times
// the legacy one.
void BM_DepthChanges(benchmark::State& state) {
    Reset();
    LayerMode = state.range(0) != 0;
    BuiltinVar_Clear();
    BuiltinVar_Init();
    g_depthVariable = BuiltinVar_Find("depth");
    ObjDef mover("mover");
    mover.events = {{EVENT_STEP, STEP_NORMAL, 1}};
    RoomDef room("room");
    for (int i = 0; i < 1000; i++) room.instances.push_back({i % 640, i / 640, 0, 100001 + i});
    CurrentHandler() = ChangeDepth;
    std::string error;
    if (!Start(Build({mover}, {room}), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int i = 0;
    for (CInstance* inst = RunningRoom->instances.head; inst; inst = inst->next) inst->depth = static_cast<float>(i++ % 20);
    AlternateSync = true;
    for (auto _ : state) Frame_Run();
    Reset();
    BuiltinVar_Clear();
    LayerMode = false;
}
BENCHMARK(BM_DepthChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
