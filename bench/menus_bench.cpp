// The menus' drawing on the null device. The title screen: one Draw GUI of
// the main menu with its reel (the main list drawn on its strip, repeated
// and masked to the band). The goal is at most 150 us a draw.
#include <benchmark/benchmark.h>

#include <string>

#include "FirstOf.h"
#include "GameCode.h"
#include "Object/Instance_Main.h"
#include "Room/Room_Main.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"

void ksl_Object_MainMenu_Draw_64(CInstance* self, CInstance* other);
void ksl_Object_Tournament_Draw_0(CInstance* self, CInstance* other);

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

// The tournament's ladder screen with eight entrants: one Draw of the
// Tournament, the bracket's connectors and icons with the two grids it
// makes and drops every frame. The goal is at most 150 us a draw.
void BM_LadderScreenDrawWithEightEntrants(benchmark::State& state) {
    sim::SimOptions options;
    options.afterStep = [&](const sim::SimStep& s) {
        if (s.step != 0) return;
        ksl::SetGlobal(kslVar_players, 8);
        CInstance* system = FirstOf(obj::System);
        CInstance* tournament = Instance_FindById(
            ksl::Call(kslFunc_instance_create, system, system, 0, 0, obj::Tournament).Int());
        if (!tournament) return state.SkipWithError("no tournament");
        for (auto _ : state) ksl_Object_Tournament_Draw_0(tournament, tournament);
        state.SetItemsProcessed(state.iterations());
    };
    std::string error;
    if (sim::Sim_Run(sim::Scenario_Parse("bench", "{\"room\": \"rShowLadder\", \"frames\": 1}"), options, &error) != 0)
        state.SkipWithError(error.c_str());
}
BENCHMARK(BM_LadderScreenDrawWithEightEntrants)->Unit(benchmark::kMicrosecond);

}  // namespace
