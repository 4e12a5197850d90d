// The script-object runtime's hot paths: a property read through a
// three-level prototype chain, and a number written as its shortest text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "Javascript/JS_Create.h"
#include "Javascript/JS_Number.h"
#include "Javascript/JS_Object.h"

static void BM_LookupThroughThreeLevels(benchmark::State& state) {
    VXObjectBase* a = JS_NewOrdinaryObject();
    VXObjectBase* b = JS_NewOrdinaryObject();
    VXObjectBase* c = JS_NewOrdinaryObject();
    b->prototype = a;
    c->prototype = b;
    ScriptValue v;
    ScriptValue_InitReal(&v, 1);
    // A few properties on each level, the one read at the far end.
    const char* names[] = {"alpha", "beta", "gamma", "delta"};
    for (const char* n : names) {
        JS_StoreProperty(b, n, &v, 7);
        JS_StoreProperty(c, n, &v, 7);
    }
    JS_StoreProperty(a, "target", &v, 7);
    ScriptValue out;
    ScriptValue_InitUnset(&out);
    for (auto _ : state) {
        JS_LookupProperty(c, &out, "target");
        benchmark::DoNotOptimize(out.real);
    }
}
BENCHMARK(BM_LookupThroughThreeLevels);

static void BM_NumberToShortestText(benchmark::State& state) {
    std::mt19937_64 random(7);
    std::vector<double> values;
    while (values.size() < 4096) {
        const uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (x == x && x - x == 0) values.push_back(x);
    }
    char buffer[256];
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Number_FormatShortest(buffer, values[i++ & 4095], sizeof buffer));
    }
}
BENCHMARK(BM_NumberToShortestText);
