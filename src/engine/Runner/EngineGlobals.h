#pragma once
// The engine globals that get their value once per process, before the
// first pass of the restart loop, in a fixed order; a restart does not set
// them again (the shutdown of a pass empties the tables instead). Also the
// display adapter's video memory, which the usage report reads.

#include <cstdint>

// Once per process; later calls do nothing.
void EngineGlobals_Init();

// Video memory of the adapter that drives display `monitor` (0 the first),
// in bytes. False when the system does not tell.
bool WMI_QueryValue(int monitor, uint64_t* videoMemory);
