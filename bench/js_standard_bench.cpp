// The script-object runtime's standard objects under load: sorting an
// array of 100,000 numbers with the default (text) order and with a native
// comparator, JSON.parse of a text of about 1 MB, and a collector pass over
// 100,000 live objects.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "Core/GameData.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Collector.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Global.h"
#include "Javascript/JS_Json.h"
#include "Javascript/JS_Object.h"

namespace {

void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    JS_InitGlobalEnvironmentOn(JS_NewOrdinaryObject());
}

// A new array of n random numbers (the same ones each time).
VXObjectBase* RandomNumbers(int n) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> d(0, 1000000);
    ScriptValue a;
    ScriptValue_InitUndefined(&a);
    ScriptValue* e = JS_NewArrayObject(&a, static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) {
        ScriptValue_InitReal(&e[i], std::floor(d(random)));
        e[i].flags = 7;
    }
    return a.obj;
}

void Ascending(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue_SetReal(result, args[0].real - args[1].real);
}

void Sort(benchmark::State& state, bool withComparator) {
    StartOnce();
    ScriptValue comparator;
    JS_InitObject(&comparator, JS_MakeNativeFunction(Ascending, 2));
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    for (auto _ : state) {
        state.PauseTiming();
        VXObjectBase* a = RandomNumbers(100000);
        state.ResumeTiming();
        JS_Array_Sort(&result, JS_AsInstance(a), nullptr, withComparator ? 1 : 0, &comparator);
        benchmark::DoNotOptimize(result.obj);
    }
}

void BM_SortHundredThousandNumbers(benchmark::State& state) { Sort(state, false); }
void BM_SortHundredThousandNumbersWithANativeComparator(benchmark::State& state) { Sort(state, true); }

void BM_JsonParseOneMegabyte(benchmark::State& state) {
    StartOnce();
    std::string text = "[";
    for (int i = 0; text.size() < 1000000; ++i) {
        if (i) text += ",";
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(i) +
                "\",\"score\":" + std::to_string(i * 0.25) + ",\"tags\":[1,2,3],\"on\":true}";
    }
    text += "]";
    ScriptValue result;
    ScriptValue_InitUndefined(&result);
    // As in a game, the collector gives each parse's objects back before
    // the next (its pass is not timed here), so parses reuse them.
    GameData_EditState().scriptObjectMode = true;
    for (auto _ : state) {
        JS_JsonParseText(text.c_str(), static_cast<int32_t>(text.size()), &result);
        benchmark::DoNotOptimize(result.obj);
        state.PauseTiming();
        ScriptValue_SetUndefined(&result);
        Object_CollectGarbage();
        state.ResumeTiming();
    }
    GameData_EditState().scriptObjectMode = false;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// 100,000 objects, each with a property, in an Array the global object
// holds: a pass traces them all and sweeps the table they fill.
void BM_CollectorPassOverHundredThousandLiveObjects(benchmark::State& state) {
    StartOnce();
    GameData_EditState().scriptObjectMode = true;
    ScriptValue array;
    ScriptValue_InitUndefined(&array);
    ScriptValue* e = JS_NewArrayObject(&array, 100000);
    for (int i = 0; i < 100000; ++i) {
        VXObjectBase* o = JS_NewOrdinaryObject();
        ScriptValue n;
        ScriptValue_InitReal(&n, i);
        JS_StoreProperty(o, "n", &n, 7);
        JS_InitObject(&e[i], o, 7);
    }
    JS_StoreProperty(g_JSGlobalScope, "held", &array, 7);
    Object_CollectGarbage();  // what the benchmarks before left
    for (auto _ : state) benchmark::DoNotOptimize(Object_CollectGarbage());
    GameData_EditState().scriptObjectMode = false;
}

}  // namespace

// The sorts keep what they made, so the repetitions are few.
BENCHMARK(BM_SortHundredThousandNumbers)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortHundredThousandNumbersWithANativeComparator)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParseOneMegabyte)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectorPassOverHundredThousandLiveObjects)->Unit(benchmark::kMillisecond);
