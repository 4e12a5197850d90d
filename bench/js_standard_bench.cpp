// The script-object runtime's standard objects under load: sorting an
// array of 100,000 numbers with the default (text) order and with a native
// comparator, JSON.parse of a text of about 1 MB, a collector pass over
// 100,000 live objects, the String wrapper of a long text, and a split of
// one and a replace in one. The summary after the run sets the figures
// against their goals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Core/GameData.h"
#include "Javascript/JS_Array.h"
#include "Javascript/JS_Builtins.h"
#include "Javascript/JS_Call.h"
#include "Javascript/JS_Collector.h"
#include "Javascript/JS_Convert.h"
#include "Javascript/JS_Create.h"
#include "Javascript/JS_Function.h"
#include "Javascript/JS_Global.h"
#include "Javascript/JS_Json.h"
#include "Javascript/JS_Object.h"
#include "Javascript/JS_Property.h"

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

// A text of n code units: "a," repeated (n even).
std::string CommaText(int n) {
    std::string text;
    for (int i = 0; i < n / 2; ++i) text += "a,";
    return text;
}

// The String object a script's use of a text primitive makes (ToObject):
// its placeholders for every index.
void BM_StringWrapper(benchmark::State& state) {
    StartOnce();
    GameData_EditState().scriptObjectMode = true;
    ScriptValue text, wrapper;
    ScriptValue_InitUndefined(&text);
    ScriptValue_InitUndefined(&wrapper);
    ScriptValue_SetString(&text, CommaText(static_cast<int>(state.range(0))).c_str());
    for (auto _ : state) {
        F_JS_ToObject(&wrapper, &text);
        benchmark::DoNotOptimize(wrapper.obj);
        state.PauseTiming();
        ScriptValue_SetUndefined(&wrapper);
        Object_CollectGarbage();
        state.ResumeTiming();
    }
    ScriptValue_Free(&text);
    GameData_EditState().scriptObjectMode = false;
}

// text.split(",") as a script writes it: the wrapper of `this`, then the
// split into n / 2 + 1 pieces.
void BM_StringSplit(benchmark::State& state) {
    StartOnce();
    GameData_EditState().scriptObjectMode = true;
    ScriptValue text, wrapper, comma, split, result;
    for (ScriptValue* v : {&text, &wrapper, &comma, &split, &result}) ScriptValue_InitUndefined(v);
    ScriptValue_SetString(&text, CommaText(static_cast<int>(state.range(0))).c_str());
    ScriptValue_SetString(&comma, ",");
    JS_GetProperty(g_JSPrototypes.string, &split, "split");
    for (auto _ : state) {
        F_JS_ToObject(&wrapper, &text);
        JS_CallFunction(wrapper.obj, &result, split.obj, 1, &comma);
        benchmark::DoNotOptimize(result.obj);
        state.PauseTiming();
        ScriptValue_SetUndefined(&wrapper);
        ScriptValue_SetUndefined(&result);
        Object_CollectGarbage();
        state.ResumeTiming();
    }
    for (ScriptValue* v : {&text, &wrapper, &comma, &split, &result}) ScriptValue_Free(v);
    GameData_EditState().scriptObjectMode = false;
}

// text.replace(",", ";") as a script writes it: the wrapper of `this`, then
// the first comma replaced.
void BM_StringReplace(benchmark::State& state) {
    StartOnce();
    GameData_EditState().scriptObjectMode = true;
    ScriptValue text, wrapper, replace, result;
    ScriptValue args[2];
    for (ScriptValue* v : {&text, &wrapper, &replace, &result, &args[0], &args[1]}) ScriptValue_InitUndefined(v);
    ScriptValue_SetString(&text, CommaText(static_cast<int>(state.range(0))).c_str());
    ScriptValue_SetString(&args[0], ",");
    ScriptValue_SetString(&args[1], ";");
    JS_GetProperty(g_JSPrototypes.string, &replace, "replace");
    for (auto _ : state) {
        F_JS_ToObject(&wrapper, &text);
        JS_CallFunction(wrapper.obj, &result, replace.obj, 2, args);
        benchmark::DoNotOptimize(result.str);
        state.PauseTiming();
        ScriptValue_SetUndefined(&wrapper);
        ScriptValue_SetUndefined(&result);
        Object_CollectGarbage();
        state.ResumeTiming();
    }
    for (ScriptValue* v : {&text, &wrapper, &replace, &result, &args[0], &args[1]}) ScriptValue_Free(v);
    GameData_EditState().scriptObjectMode = false;
}

// The console's table, then each goal beside its figure (medians with
// repetitions).
class GoalReporter : public benchmark::ConsoleReporter {
public:
    struct Goal {
        const char* label;
        const char* benchmark;  // its name as printed
        double goalMs;
    };
    explicit GoalReporter(std::vector<Goal> goals) : m_goals(std::move(goals)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = median ? run.run_name.str() : run.benchmark_name();
            if (median || !m_ms.count(name))
                m_ms[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
        }
    }

    void PrintGoals() const {
        std::printf("\n%-28s %10s %10s\n", "case", "ms", "goal ms");
        for (const Goal& goal : m_goals) {
            const auto found = m_ms.find(goal.benchmark);
            if (found == m_ms.end()) continue;
            std::printf("%-28s %10.2f %10.1f %s\n", goal.label, found->second, goal.goalMs,
                        found->second <= goal.goalMs ? "" : "MISSED");
        }
    }

private:
    std::vector<Goal> m_goals;
    std::map<std::string, double> m_ms;
};

}  // namespace

// The sorts keep what they made, so the repetitions are few.
BENCHMARK(BM_SortHundredThousandNumbers)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortHundredThousandNumbersWithANativeComparator)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParseOneMegabyte)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectorPassOverHundredThousandLiveObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringWrapper)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringSplit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringReplace)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter({
        {"JSON.parse of 1 MB", "BM_JsonParseOneMegabyte/iterations:5", 15},
        {"wrapper of 1,000,000 units", "BM_StringWrapper/1000000", 50},
        {"split of 100,000 units", "BM_StringSplit/100000", 20},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintGoals();
    benchmark::Shutdown();
    return 0;
}
