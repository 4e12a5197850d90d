// Frames per second of a room with 1,000 instances that each run a small
// Step event (a variable read and write and a move), headless: no waiting,
// no drawing.
#include <benchmark/benchmark.h>

#include "../tests/engine/Run/TestGame.h"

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

}  // namespace
