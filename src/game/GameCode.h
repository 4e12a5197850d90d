#pragma once
// What every file of the game's code includes: the accessors over the
// runtime (their header says how game code is written) and the names kdat
// generates from the game data: the compiled units, the name cells of
// variables and built-ins, and the resource indices.

#include "Code/Ksl.h"
#include "CompiledGameNames.h"
#include "GameResources.h"
#include "StandIn.h"
