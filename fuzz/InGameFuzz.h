#pragma once
// For the fuzz targets that run inside the game: libFuzzer's start-up hook
// runs the game on the main thread, and once its first room has started a
// second run of the driver fuzzes inside it and ends the process. That
// inner driver calls the hook again, which then returns at once.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "Code/Error.h"
#include "Code/ErrorReport.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Main.h"
#include "sim/Scenario.h"
#include "sim/SimRun.h"

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv,
                                   int (*callback)(const uint8_t* data, size_t size));

// Runs the driver with `callback` once `ready` has seen the room's first
// instance; returns only on the inner call. The game runs the scenario
// given (by default its start-up room).
inline int Fuzz_RunInGame(int* argc, char*** argv, int (*callback)(const uint8_t*, size_t),
                          const std::function<void(CInstance* first)>& ready,
                          const char* scenario = "{\"frames\": 1}") {
    static bool started = false;
    if (started) return 0;
    started = true;
    sim::SimOptions options;
    options.hash = false;
    options.beforeFirstStep = [&] {
        g_ErrorDialogsEnabled = false;
        g_ExitGamePending = true;
        CInstance* first = RunningRoom->instances.head;
        ready(first);
        std::exit(LLVMFuzzerRunDriver(argc, argv, callback));
    };
    std::string error;
    sim::Sim_Run(sim::Scenario_Parse("fuzz", scenario), options, &error);
    std::abort();  // the game could not start
}
