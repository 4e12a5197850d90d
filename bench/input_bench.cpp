// The input map's readers and writer: checkButton held and pressed with
// the latest entry 0, 10 and 59 frames back over a 100,000-frame history,
// and updateMatchInput once per frame. A match frame makes some tens of
// such queries; the goal is at most 2 µs for one whose entry lies 59
// frames back, the worst case the storing rule allows. updateMatchInput
// runs once in every match frame: it should take well under a tenth of the
// 166 µs that 6,000 match frames per second leave. The netplay library's
// step polls the game's nine buttons, each bound to a game-defined input
// function, for the two local players: at most 5 µs. Every button query goes
// through the variants' gate first: with throws only, baby and skippy mode
// on in a local match (its longest road) a query takes at most 0.5 µs.
#include <benchmark/benchmark.h>

#include <string>

#include "FirstOf.h"
#include "GameCode.h"
#include "Room/Room_Main.h"
#include "input/ButtonChecks.h"
#include "match/InputMap.h"
#include "modes/GameVariants.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"

namespace {

constexpr double kHistory = 99960;  // the last entry of a 100,000-frame history (every 60th frame)

// Runs `body` inside the game, in rPlayground with its Match.
template <class Body>
void InMatch(benchmark::State& state, Body body) {
    sim::SimOptions options;
    options.beforeFirstStep = [&] { body(FirstOf(obj::System), FirstOf(obj::Match)); };
    std::string error;
    if (sim::Sim_Run(sim::Scenario_Parse("bench", "{\"room\": \"rPlayground\", \"frames\": 1}"), options, &error) != 0) {
        state.SkipWithError(error.c_str());
    }
}

// Player 1's map holds an entry every 60 frames up to kHistory, attack
// held in every other one; the current frame lies `back` frames after the
// last entry.
void FillHistory(CInstance* system, CInstance* match, double back) {
    double map = ksl::Get(match, kslVar_inputMap, ksl::At(1)).Real();
    for (double f = 60; f <= kHistory; f += 60) {
        double grid = ksl::Call(kslFunc_ds_grid_create, system, system, 6, 1).Real();
        ksl::Call(kslFunc_ds_grid_set, system, system, grid, 5, 0, static_cast<int>(f / 60) % 2);
        ksl::Call(kslFunc_ds_map_add, system, system, map, f, grid);
    }
    ksl::Set(system, kslVar_frame, kHistory + back);
}

void BM_CheckButton(benchmark::State& state) {
    const double back = static_cast<double>(state.range(0));
    const bool pressed = state.range(1) != 0;
    InMatch(state, [&](CInstance* system, CInstance* match) {
        FillHistory(system, match, back);
        for (auto _ : state) {
            benchmark::DoNotOptimize(ksl::checkButton(system, system, 1, 5, pressed ? 1 : 0, pressed));
        }
    });
}
BENCHMARK(BM_CheckButton)
    ->ArgNames({"back", "pressed"})
    ->Args({0, 0})->Args({10, 0})->Args({59, 0})
    ->Args({0, 1})->Args({10, 1})->Args({59, 1})
    ->Unit(benchmark::kMicrosecond);

// One frame's storing: both players polled, the unchanged grids dropped;
// at the start of a match and after a 100,000-frame history (its grids
// alive, as in a long match).
void BM_UpdateMatchInput(benchmark::State& state) {
    const bool history = state.range(0) != 0;
    InMatch(state, [&](CInstance* system, CInstance* match) {
        double frame = 1;
        if (history) {
            FillHistory(system, match, 0);
            frame = kHistory + 1;
        }
        for (auto _ : state) {
            ksl::Set(system, kslVar_frame, frame++);
            ksl::updateMatchInput(match, match);
        }
        state.SetItemsProcessed(state.iterations());
    });
}
BENCHMARK(BM_UpdateMatchInput)->ArgName("history")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Held "up" for player 1 with throws only, baby and skippy mode on in flow
// 4: the gate asks for "down", which baby mode holds, so every test of the
// gate runs; a fencer runs on the ground for the skippy test.
void BM_ButtonDownThroughTheVariants(benchmark::State& state) {
    const int button = static_cast<int>(state.range(0));
    InMatch(state, [&](CInstance* system, CInstance* match) {
        for (const CompiledNameCell* on : {&kslVar_throwsOnly, &kslVar_babyMode, &kslVar_skippyMode}) {
            ksl::Set(system, *on, 1);
        }
        ksl::Set(system, kslVar_flow, 4);
        double fencer = ksl::Call(kslFunc_instance_create, match, match, 100, 100, obj::YellowPlayer).Real();
        ksl::SetOf(fencer, kslVar_playerIndex, 1);
        ksl::SetOf(fencer, kslVar_onGround, 1);
        ksl::SetOf(fencer, kslVar_hspd, 2);
        for (auto _ : state) {
            benchmark::DoNotOptimize(ksl::checkPlayerIndexButtonDown(system, system, 1, button));
        }
    });
}
BENCHMARK(BM_ButtonDownThroughTheVariants)->ArgName("button")->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// The netplay library's input step in a match: both asynchronous players
// polled (nine buttons each, every one a call of the game's input
// handler through its expression), their states copied.
void BM_ZqInputStep(benchmark::State& state) {
    InMatch(state, [&](CInstance* system, CInstance*) {
        for (auto _ : state) ksl::zq_input_update(system, system);
        state.SetItemsProcessed(state.iterations());
    });
}
BENCHMARK(BM_ZqInputStep)->Unit(benchmark::kMicrosecond);

}  // namespace
