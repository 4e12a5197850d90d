#pragma once
// The particle built-ins. A stand-in until the engine's particles land:
// systems, emitters and types get ids and every call is noted, but no
// particle lives, moves or is drawn.

#include <string>
#include <vector>

// Registers the part_* built-ins the game calls.
void Particle_RegisterFunctions();
// Forgets every system, emitter and type (start-up and the end of a pass).
void Particle_ResetTables();
// While a log is set, every particle call appends its name and arguments
// ("part_emitter_burst 0 0 1 1").
void Particle_SetCallLog(std::vector<std::string>* log);
