// The title screen's drawing on the null device: one Draw GUI of the main
// menu with its reel (the main list drawn on its strip, repeated and
// masked to the band). The goal is at most 150 us a draw.
#include <benchmark/benchmark.h>

#include <string>

#include "FirstOf.h"
#include "GameCode.h"
#include "Object/Instance_Main.h"
#include "Room/Room_Main.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"

void ksl_Object_MainMenu_Draw_64(CInstance* self, CInstance* other);

namespace {

void BM_TitleScreenDrawWithTheReel(benchmark::State& state) {
    sim::SimOptions options;
    options.afterStep = [&](const sim::SimStep& s) {
        if (s.step != 0) return;
        CInstance* menu = FirstOf(obj::MainMenu);
        if (!menu) return state.SkipWithError("no main menu");
        ksl::Set(menu, kslVar_currentMenu, ksl::Get(menu, kslVar_main));
        ksl::Set(menu, kslVar_selection, 27);
        for (auto _ : state) ksl_Object_MainMenu_Draw_64(menu, menu);
        state.SetItemsProcessed(state.iterations());
    };
    std::string error;
    if (sim::Sim_Run(sim::Scenario_Parse("bench", "{\"room\": \"rMainMenu\", \"frames\": 1}"), options, &error) != 0)
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_TitleScreenDrawWithTheReel)->Unit(benchmark::kMicrosecond);

}  // namespace
