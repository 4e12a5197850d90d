// Four script-shaped loops in the two forms the game's compiled code takes:
// - compiled: as the game's code is written (src/game): what the compiler
//   proved Real is a plain double under the runtime's own arithmetic rules
//   (Real_Add, Real_Mod, the compare tolerance); strings, arrays and maps
//   stay values, built-ins are called by id with their arguments side by
//   side (ksl::Call);
// - dynamic: every value a ScriptValue local, every operator through the
//   runtime's routines for kinds known only at run time.
// Beside each runs a plain C++ floor; the summary prints ns per loop
// iteration, the floor from the same run and their ratio. The goals are on
// the compiled form; the dynamic form is printed beside it.
//
//   arith:  s = s + i * 0.5 - (i mod 7)                  for i = 1 .. n
//   maps:   m["k" + string(i mod 1000)] = i, then the same keys read back into a sum
//   arrays: a[i mod 4096] = i, then a sum of a[i mod 4096]
//   concat: s = s + "x", and s = "" whenever string_length(s) > 256
//
// Then an array filled one element at a time, a[i] = i for i = 0 .. n-1,
// for n = 10^4, 10^5 and 10^6: the time per element must not grow with n
// (its floor is the time per element at 10^4).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Code/BuiltinTable.h"
#include "Code/Ksl.h"
#include "Code/ScriptTraceFrame.h"
#include "Code/ScriptValue.h"
#include "Code/ValueOperators.h"
#include "Function/Function_Data_Structures.h"
#include "Function/Function_Math.h"
#include "RatioSummary.h"

namespace {

constexpr int32_t kN = 2000000;

// ---- The runtime side: what a compiled unit holds -------------------------------------------

// Name-and-id cells, resolved once as start-up resolves the compiled code's.
CompiledNameCell cell_string{"string", -1}, cell_string_length{"string_length", -1};
CompiledNameCell cell_ds_map_create{"ds_map_create", -1}, cell_ds_map_destroy{"ds_map_destroy", -1};
CompiledNameCell cell_ds_map_set{"ds_map_set", -1}, cell_ds_map_find_value{"ds_map_find_value", -1};

void ResolveCells() {
    if (Builtin_FindIndex("string") < 0) Math_RegisterFunctions();
    if (Builtin_FindIndex("ds_map_create") < 0) DS_RegisterFunctions();
    for (CompiledNameCell* c : {&cell_string, &cell_string_length, &cell_ds_map_create, &cell_ds_map_destroy,
                                &cell_ds_map_set, &cell_ds_map_find_value})
        Builtin_FindCallableId(c->name, &c->id);
}

// A unit's constants and scratch values.
struct Locals {
    ScriptValue v[8];
    Locals() {
        for (ScriptValue& x : v) ScriptValue_InitUndefined(&x);
    }
    ~Locals() {
        for (ScriptValue& x : v) ScriptValue_Free(&x);
    }
};

ScriptValue Real(double d) {
    ScriptValue v;
    ScriptValue_InitReal(&v, d);
    return v;
}

ScriptValue* Call(CompiledNameCell& cell, ScriptValue* result, int argc, ScriptValue** args) {
    return Builtin_CallById(nullptr, nullptr, result, argc, cell.id, args);
}

// s = 0; for (i = 1; i <= n; i++) s = s + i * 0.5 - (i mod 7);
double Dynamic_Arith(int32_t n) {
    ScriptTraceScope trace("ksl_Script_bench_arith");
    Locals l;
    ScriptValue &s = l.v[0], &i = l.v[1], &t0 = l.v[2], &t1 = l.v[3], &t2 = l.v[4], &old = l.v[5];
    ScriptValue limit = Real(n), seven = Real(7);
    ScriptValue_SetReal(&s, 0);
    for (ScriptValue_SetReal(&i, 1); ScriptValue_Compare(&i, &limit, MathEpsilon) <= 0;
         ScriptValue_PostIncrement(&old, &i)) {
        ScriptValue_MulReal(&t0, &i, 0.5);
        ScriptValue_Add(&t1, &s, &t0);
        ScriptValue_Assign(&t2, &i);
        ScriptValue_ModAssign(&t2, &seven);
        ScriptValue_Sub(&s, &t1, &t2);
    }
    return s.real;
}

double Floor_Arith(int32_t n) {
    double s = 0;
    for (int64_t i = 1; i <= n; ++i) s = s + static_cast<double>(i) * 0.5 - static_cast<double>(i % 7);
    return s;
}

// The compiled form: s and i proved Real.
double Compiled_Arith(int32_t n) {
    ScriptTraceScope trace("ksl_Script_bench_arith");
    const double limit = n;
    double s = 0;
    for (double i = 1; ksl::Le(i, limit); i += 1) s = Real_Add(s, Real_Mul(i, 0.5)) - ksl::Mod(i, 7);
    return s;
}

// m = ds_map_create(); for (i...) ds_map_set(m, "k" + string(i mod 1000), i);
// sum = 0; for (i...) sum += ds_map_find_value(m, "k" + string(i mod 1000)); ds_map_destroy(m);
double Dynamic_Maps(int32_t n) {
    ScriptTraceScope trace("ksl_Script_bench_maps");
    Locals l;
    ScriptValue &m = l.v[0], &i = l.v[1], &t0 = l.v[2], &t1 = l.v[3], &key = l.v[4], &found = l.v[5],
                &sum = l.v[6], &old = l.v[7];
    ScriptValue limit = Real(n), thousand = Real(1000);
    Locals constants;
    ScriptValue& k = constants.v[0];
    ScriptValue_SetString(&k, "k");
    ScriptValue ignored;
    ScriptValue_InitUndefined(&ignored);

    // key = "k" + string(i mod 1000)
    auto makeKey = [&] {
        ScriptValue_Assign(&t0, &i);
        ScriptValue_ModAssign(&t0, &thousand);
        ScriptValue* a0[] = {&t0};
        Call(cell_string, &t1, 1, a0);
        ScriptValue_Add(&key, &k, &t1);
    };
    Call(cell_ds_map_create, &m, 0, nullptr);
    for (ScriptValue_SetReal(&i, 1); ScriptValue_Compare(&i, &limit, MathEpsilon) <= 0;
         ScriptValue_PostIncrement(&old, &i)) {
        makeKey();
        ScriptValue* a1[] = {&m, &key, &i};
        Call(cell_ds_map_set, &ignored, 3, a1);
    }
    ScriptValue_SetReal(&sum, 0);
    for (ScriptValue_SetReal(&i, 1); ScriptValue_Compare(&i, &limit, MathEpsilon) <= 0;
         ScriptValue_PostIncrement(&old, &i)) {
        makeKey();
        ScriptValue* a1[] = {&m, &key};
        Call(cell_ds_map_find_value, &found, 2, a1);
        ScriptValue_AddAssign(&sum, &found);
    }
    ScriptValue* a2[] = {&m};
    Call(cell_ds_map_destroy, &ignored, 1, a2);
    ScriptValue_Free(&ignored);
    return sum.real;
}

double Floor_Maps(int32_t n) {
    std::unordered_map<std::string, double> m;
    for (int32_t i = 1; i <= n; ++i) m["k" + std::to_string(i % 1000)] = i;
    double sum = 0;
    for (int32_t i = 1; i <= n; ++i) sum += m.find("k" + std::to_string(i % 1000))->second;
    return sum;
}

// The compiled form: i proved Real; m, the key and the found value stay
// values.
double Compiled_Maps(int32_t n) {
    ScriptTraceScope trace("ksl_Script_bench_maps");
    using ksl::Call;
    const double limit = n;
    const ksl::Value k("k");
    ksl::Value key;
    ksl::Value m = Call(cell_ds_map_create, nullptr, nullptr);
    for (double i = 1; ksl::Le(i, limit); i += 1) {
        ScriptValue_Add(key.Raw(), const_cast<ScriptValue*>(k.Raw()),
                        Call(cell_string, nullptr, nullptr, ksl::Mod(i, 1000)).Raw());
        Call(cell_ds_map_set, nullptr, nullptr, m, key, i);
    }
    double sum = 0;
    for (double i = 1; ksl::Le(i, limit); i += 1) {
        ScriptValue_Add(key.Raw(), const_cast<ScriptValue*>(k.Raw()),
                        Call(cell_string, nullptr, nullptr, ksl::Mod(i, 1000)).Raw());
        sum = Real_Add(sum, Call(cell_ds_map_find_value, nullptr, nullptr, m, key).Real());
    }
    Call(cell_ds_map_destroy, nullptr, nullptr, m);
    return sum;
}

// for (i...) a[i mod 4096] = i; sum = 0; for (i...) sum += a[i mod 4096];
double Dynamic_Arrays(int32_t n) {
    ScriptTraceScope trace("ksl_Script_bench_arrays");
    Locals l;
    ScriptValue &a = l.v[0], &i = l.v[1], &t0 = l.v[2], &sum = l.v[3], &old = l.v[4];
    ScriptValue limit = Real(n), size = Real(4096);
    for (ScriptValue_SetReal(&i, 1); ScriptValue_Compare(&i, &limit, MathEpsilon) <= 0;
         ScriptValue_PostIncrement(&old, &i)) {
        ScriptValue_Assign(&t0, &i);
        ScriptValue_ModAssign(&t0, &size);
        ScriptValue_Assign(ScriptValue_ArrayElementForWrite(&a, ScriptValue_ToInt32(&t0)), &i);
    }
    ScriptValue_SetReal(&sum, 0);
    for (ScriptValue_SetReal(&i, 1); ScriptValue_Compare(&i, &limit, MathEpsilon) <= 0;
         ScriptValue_PostIncrement(&old, &i)) {
        ScriptValue_Assign(&t0, &i);
        ScriptValue_ModAssign(&t0, &size);
        ScriptValue_AddAssign(&sum, ScriptValue_ArrayElementAt(&a, ScriptValue_ToInt32(&t0)));
    }
    return sum.real;
}

double Floor_Arrays(int32_t n) {
    std::vector<double> a(4096);
    for (int32_t i = 1; i <= n; ++i) a[i % 4096] = i;
    benchmark::ClobberMemory();
    double sum = 0;
    for (int32_t i = 1; i <= n; ++i) sum += a[i % 4096];
    return sum;
}

// The compiled form: i and sum proved Real; the array stays a value, its
// elements reached through the runtime's element access.
double Compiled_Arrays(int32_t n) {
    ScriptTraceScope trace("ksl_Script_bench_arrays");
    const double limit = n;
    ksl::Value a;
    for (double i = 1; ksl::Le(i, limit); i += 1)
        ScriptValue_SetReal(ScriptValue_ArrayElementForWrite(a.Raw(), ksl::Int(ksl::Mod(i, 4096))), i);
    double sum = 0;
    for (double i = 1; ksl::Le(i, limit); i += 1)
        sum = Real_Add(sum, ksl::Num(ScriptValue_ArrayElementAt(a.Raw(), ksl::Int(ksl::Mod(i, 4096)))));
    return sum;
}

// s = ""; for (i...) { s = s + "x"; if (string_length(s) > 256) s = ""; }
double Dynamic_Concat(int32_t n) {
    ScriptTraceScope trace("ksl_Script_bench_concat");
    Locals l;
    ScriptValue &s = l.v[0], &i = l.v[1], &length = l.v[2], &old = l.v[3];
    Locals constants;
    ScriptValue &x = constants.v[0], &empty = constants.v[1];
    ScriptValue_SetString(&x, "x");
    ScriptValue_SetString(&empty, "");
    ScriptValue limit = Real(n), longest = Real(256);
    double resets = 0;
    ScriptValue_Assign(&s, &empty);
    for (ScriptValue_SetReal(&i, 1); ScriptValue_Compare(&i, &limit, MathEpsilon) <= 0;
         ScriptValue_PostIncrement(&old, &i)) {
        ScriptValue_Add(&s, &s, &x);
        ScriptValue* a0[] = {&s};
        Call(cell_string_length, &length, 1, a0);
        if (ScriptValue_Compare(&length, &longest, MathEpsilon) > 0) {
            ScriptValue_Assign(&s, &empty);
            resets += 1;
        }
    }
    return resets;
}

double Floor_Concat(int32_t n) {
    std::string s;
    double resets = 0;
    for (int32_t i = 1; i <= n; ++i) {
        s = s + "x";
        if (s.size() > 256) {
            s = "";
            resets += 1;
        }
    }
    return resets;
}

// The compiled form: i and the length proved Real; s stays a value.
double Compiled_Concat(int32_t n) {
    ScriptTraceScope trace("ksl_Script_bench_concat");
    const double limit = n;
    const ksl::Value x("x"), empty("");
    ksl::Value s = empty;
    double resets = 0;
    for (double i = 1; ksl::Le(i, limit); i += 1) {
        ScriptValue_Add(s.Raw(), s.Raw(), const_cast<ScriptValue*>(x.Raw()));
        if (ksl::Gt(ksl::Call(cell_string_length, nullptr, nullptr, s).Real(), 256)) {
            s = empty;
            resets += 1;
        }
    }
    return resets;
}

template <double (*Loop)(int32_t)>
void BM_Loop(benchmark::State& state) {
    ResolveCells();
    // One untimed round first: whichever loop runs first would otherwise
    // pay for the memory manager's first pages.
    benchmark::DoNotOptimize(Loop(kN));
    for (auto _ : state) benchmark::DoNotOptimize(Loop(kN));
}

// a = []; for (i = 0; i < n; i++) a[i] = i;  in the compiled form
void BM_ArrayFill(benchmark::State& state) {
    const double n = static_cast<double>(state.range(0));
    for (auto _ : state) {
        ksl::Value a;
        for (double i = 0; ksl::Lt(i, n); i += 1)
            ScriptValue_SetReal(ScriptValue_ArrayElementForWrite(a.Raw(), ksl::Int(i)), i);
        benchmark::DoNotOptimize(ksl::Num(ScriptValue_ArrayElementAt(a.Raw(), ksl::Int(n - 1))));
    }
}

}  // namespace

BENCHMARK(BM_ArrayFill)->Name("ArrayFill")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(
    benchmark::kMillisecond);

#define WORKLOAD(name)                                                                                      \
    BENCHMARK_TEMPLATE(BM_Loop, Compiled_##name)->Name(#name "/compiled")->Unit(benchmark::kMillisecond);     \
    BENCHMARK_TEMPLATE(BM_Loop, Dynamic_##name)->Name(#name "/dynamic")->Unit(benchmark::kMillisecond);       \
    BENCHMARK_TEMPLATE(BM_Loop, Floor_##name)->Name(#name "/floor")->Unit(benchmark::kMillisecond)
WORKLOAD(Arith);
WORKLOAD(Maps);
WORKLOAD(Arrays);
WORKLOAD(Concat);

// The goals, on the compiled form: arith within 2.5x its floor, arrays 8x
// (what the 16-byte value itself costs), maps 1.5x; concat 40 ns; an
// element of a 10^6-element fill within 1.5x of one of a 10^4-element fill.
int main(int argc, char** argv) {
    return RatioSummary_Main(argc, argv,
                             {
                                 {"arith", "Arith/compiled", "Arith/floor", kN, 2.5},
                                 {"maps", "Maps/compiled", "Maps/floor", kN, 1.5},
                                 {"arrays", "Arrays/compiled", "Arrays/floor", kN, 8.0},
                                 {"concat", "Concat/compiled", "Concat/floor", kN, 40.0, true},
                                 {"fill 1e5", "ArrayFill/100000", "ArrayFill/10000", 1e5, 1.5, false, 1e4},
                                 {"fill 1e6", "ArrayFill/1000000", "ArrayFill/10000", 1e6, 1.5, false, 1e4},
                                 // Every value dynamic: shown, without a goal.
                                 {"arith*", "Arith/dynamic", "Arith/floor", kN, 0},
                                 {"maps*", "Maps/dynamic", "Maps/floor", kN, 0},
                                 {"arrays*", "Arrays/dynamic", "Arrays/floor", kN, 0},
                                 {"concat*", "Concat/dynamic", "Concat/floor", kN, 0, true},
                             });
}
