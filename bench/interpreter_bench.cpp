// The bytecode interpreter: a typed arithmetic loop in the fast loop and
// in the debugger loop (connected, no step or breakpoint), and recursive
// script calls with their returns.
//
// Goals: the fast loop at least 100 million instructions per second; the
// debugger loop at most twice the fast loop's time; at most 300 ns per
// call and return.
#include <benchmark/benchmark.h>

#include "Code/VM_Exec.h"
#include "Debug/DebugLink.h"
#include "support/BytecodeRun.h"

namespace {

// Six instructions an iteration on raw int32 elements.
constexpr int kIterations = 10000000 / 6;
const std::string kLoop = "push.i " + std::to_string(kIterations) + R"(
  loop: push.i.e 1
        sub.i.i
        dup.i 0
        push.i.e 0
        set.i.i >
        bt loop
        popz.i
)";
constexpr double kInstructions = 6.0 * kIterations + 2;

void RunLoop(benchmark::State& state, bool debugger) {
    BytecodeRun run;
    CCode* code = run.Code(kLoop);
    auto pump = g_VMMessagePump;
    g_VMMessagePump = nullptr;
    g_Debugger.connected = debugger;
    for (auto _ : state) VM_ExecuteCode(code, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
    g_Debugger.connected = false;
    g_VMMessagePump = pump;
    state.counters["instructions/s"] =
        benchmark::Counter(kInstructions * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ArithmeticLoopFast(benchmark::State& state) { RunLoop(state, false); }
BENCHMARK(BM_ArithmeticLoopFast)->Unit(benchmark::kMillisecond);

void BM_ArithmeticLoopDebugger(benchmark::State& state) { RunLoop(state, true); }
BENCHMARK(BM_ArithmeticLoopDebugger)->Unit(benchmark::kMillisecond);

void Arg0(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    if (ScriptArgumentCount > 0) ScriptValue_Assign(result, &ScriptArgumentValues[0]);
}

// rec(n): n <= 0 ? 0 : rec(n - 1), 1,000 calls deep.
void BM_RecursiveCalls(benchmark::State& state) {
    BytecodeRun run;
    if (Builtin_FindIndex("bench_arg0") < 0) Builtin_Register("bench_arg0", Arg0, 0, 0);
    run.as.callables["arg0"] = Builtin_FindIndex("bench_arg0");
    run.as.callables["rec"] = VM_CALL_SCRIPT_BASE + Script_Count();
    run.Script("rec", R"(
        call.i arg0 0
        push.d 0
        set.d.v <=
        bf more
        push.d 0
        conv.d.v
        ret.v
  more: call.i arg0 0
        push.d 1
        sub.d.v
        call.i rec 1
        ret.v
    )");
    CCode* code = run.Code("push.d 1000\nconv.d.v\ncall.i rec 1\nret.v");
    for (auto _ : state) VM_ExecuteCode(code, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr);
    state.counters["ns/call"] = benchmark::Counter(1001.0 * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecursiveCalls)->Unit(benchmark::kMicrosecond);

}  // namespace
