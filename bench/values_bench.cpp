// The hot paths of compiled scripts on dynamic values: arithmetic through
// the operators, string concatenation, array element reads and writes, and
// a call of a built-in by id with the argument copies and result reset.
#include <benchmark/benchmark.h>

#include "Code/BuiltinTable.h"
#include "Code/ScriptValue.h"
#include "Code/ValueOperators.h"

namespace {

void BM_RealAdd(benchmark::State& state) {
    ScriptValue a, b, out;
    // The operands are set up once, outside the loop, so a pass times the add alone: 1.5 + 2.25
    // gives 3.75 each time.
    ScriptValue_InitReal(&a, 1.5);
    ScriptValue_InitReal(&b, 2.25);
    ScriptValue_InitUndefined(&out);
    for (auto _ : state) {
        ScriptValue_Add(&out, &a, &b);
        // Without this the compiler could treat the sum as unused and drop work the benchmark
        // means to time.
        benchmark::DoNotOptimize(out.real);
    }
}
BENCHMARK(BM_RealAdd);

void BM_RealAddAssign(benchmark::State& state) {
    ScriptValue a, b;
    ScriptValue_InitReal(&a, 0);
    ScriptValue_InitReal(&b, 1);
    // The sum is never reset, so `a` grows by 1 a pass and holds 1000 after 1000 passes.
    for (auto _ : state) {
        ScriptValue_AddAssign(&a, &b);
        benchmark::DoNotOptimize(a.real);
    }
}
BENCHMARK(BM_RealAddAssign);

// "player_" + "one": a new shared string per operation.
void BM_StringConcat(benchmark::State& state) {
    ScriptValue a, b, out;
    a.flags = b.flags = 0;
    ScriptValue_InitString(&a, "player_");
    ScriptValue_InitString(&b, "one");
    ScriptValue_InitUndefined(&out);
    for (auto _ : state) {
        // From the second pass on, `out` still holds the previous pass's string when the operator
        // writes to it.
        ScriptValue_Add(&out, &a, &b);
        benchmark::DoNotOptimize(out.str);
    }
    // Freed after the loop, so this release is not part of the timed work.
    ScriptValue_Free(&a);
    ScriptValue_Free(&b);
    ScriptValue_Free(&out);
}
BENCHMARK(BM_StringConcat);

void BM_ArraySetGet(benchmark::State& state) {
    ScriptValue arr, v, out;
    ScriptValue_InitUndefined(&arr);
    ScriptValue_InitUndefined(&out);
    ScriptValue_InitReal(&v, 3);
    // Indexes 0 to 63 are stored before timing starts, so the loop rewrites elements that already
    // exist.
    for (int i = 0; i < 64; ++i) ScriptValue_SetIndexed(&arr, &v, i);
    int32_t i = 0;
    for (auto _ : state) {
        ScriptValue_SetIndexed(&arr, &v, i);
        ScriptValue_GetIndexed(&out, &arr, i);
        benchmark::DoNotOptimize(out.real);
        // The mask wraps the index, 62 to 63 and then 64 & 63 = 0. It works because 64 is a power
        // of two, and it must match the fill above.
        i = (i + 1) & 63;
    }
    ScriptValue_Free(&arr);
}
BENCHMARK(BM_ArraySetGet);

// Compiled code's element access: the address for writing, then for reading.
void BM_ArrayElementAccess(benchmark::State& state) {
    ScriptValue arr;
    ScriptValue_InitUndefined(&arr);
    // The highest index is asked for first, so the loop stays within a range already requested.
    ScriptValue_ArrayElementForWrite(&arr, 63);
    int32_t i = 0;
    for (auto _ : state) {
        // Each element receives its own index as a real, and the line after looks it up again, so
        // a pass makes two lookups.
        ScriptValue_SetReal(ScriptValue_ArrayElementForWrite(&arr, i), i);
        benchmark::DoNotOptimize(ScriptValue_ArrayElementAt(&arr, i)->real);
        i = (i + 1) & 63;
    }
    ScriptValue_Free(&arr);
}
BENCHMARK(BM_ArrayElementAccess);

// Reads `real` without looking at the kind, so both arguments must be reals.
void AddTwo(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue_InitReal(result, args[0].real + args[1].real);
}

void BM_BuiltinCallById(benchmark::State& state) {
    // Starts from an emptied table, so the 100 fillers precede `add_two` and its entry is not the
    // first one.
    Builtin_FreeTable();
    for (int i = 0; i < 100; ++i) Builtin_Register("filler", AddTwo, 2, 0);
    Builtin_Register("add_two", AddTwo, 2, 0);
    int32_t id;
    // The name is resolved once here; the timed calls pass only the id.
    Builtin_FindCallableId("add_two", &id);
    ScriptValue a, b, result;
    ScriptValue_InitReal(&a, 1);
    ScriptValue_InitReal(&b, 2);
    ScriptValue_InitUndefined(&result);
    // The caller passes an array of pointers, while AddTwo reads its arguments as consecutive
    // values.
    ScriptValue* args[] = {&a, &b};
    for (auto _ : state) {
        Builtin_CallById(nullptr, nullptr, &result, 2, id, args);
        benchmark::DoNotOptimize(result.real);
    }
    Builtin_FreeTable();
}
BENCHMARK(BM_BuiltinCallById);

}  // namespace
