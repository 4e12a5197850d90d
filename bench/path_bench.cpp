// path_get_x and path_get_y through the built-in table (arguments as script
// values, the call by id) on the closed smooth square of 61 computed
// points, the fraction walking round it. Each call should stay within
// 200 ns.
#include <benchmark/benchmark.h>

#include "Code/BuiltinTable.h"
#include "Function/Function_Path.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"

namespace {

void RunQuery(benchmark::State& state, const char* name) {
    Path_ResetList();
    if (Builtin_FindIndex(name) < 0) Path_RegisterBuiltins();
    const int32_t id = Builtin_FindIndex(name);
    const int path = Path_Add();
    CPathClass* p = Path_Get(path);
    p->SetKind(1);
    p->SetClosed(true);
    p->SetPrecision(4);
    const float square[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (const auto& xy : square) p->AddPoint(xy[0], xy[1], 100);
    if (p->GetComputedCount() != 61) state.SkipWithError("not the 61-point square");

    ScriptValue args[2];
    ScriptValue_InitReal(&args[0], path);
    ScriptValue_InitReal(&args[1], 0);
    ScriptValue* pointers[2] = {&args[0], &args[1]};
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    int step = 0;
    for (auto _ : state) {
        args[1].real = (step++ % 1000) / 1000.0;
        Builtin_CallById(nullptr, nullptr, &result, 2, id, pointers);
        benchmark::DoNotOptimize(result.real);
    }
    ScriptValue_Free(&result);
    Path_Free();
}

void BM_PathGetX_BuiltinTable(benchmark::State& state) { RunQuery(state, "path_get_x"); }
BENCHMARK(BM_PathGetX_BuiltinTable);

void BM_PathGetY_BuiltinTable(benchmark::State& state) { RunQuery(state, "path_get_y"); }
BENCHMARK(BM_PathGetY_BuiltinTable);

}  // namespace
