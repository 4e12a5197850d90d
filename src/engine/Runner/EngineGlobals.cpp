#include "Runner/EngineGlobals.h"

#include "Core/TimingSource.h"
#include "Platform/Random.h"
#include "platform/DisplayAdapter.h"

void EngineGlobals_Init() {
    static bool done = false;
    if (done) return;
    done = true;
    // In the order of their initialisers: the random generator (seed 0,
    // which start-up reseeds), then the game clock.
    Random_SetSeed(0);
    g_GameClock.Reset();
}

bool WMI_QueryValue(int monitor, uint64_t* videoMemory) {
    if (videoMemory == nullptr) return false;
    return PlatformDisplay_QueryVideoMemory(nullptr, monitor, videoMemory);
}
