#pragma once
// What every file of the game's code includes: the accessors over the
// runtime (their header says how game code is written) and the names kdat
// generates from the game data: the compiled units, the name cells of
// variables and built-ins, and the resource indices.

#include "Code/Ksl.h"
#include "CompiledGameNames.h"
#include "GameResources.h"
#include "StandIn.h"

namespace ksl {

// Whether an instance, or any instance of an object, exists: the built-in
// as the scripts call it.
inline bool Exists(CInstance* self, CInstance* other, double target) {
    return Call(kslFunc_instance_exists, self, other, target).True();
}
inline bool Exists(CInstance* self, CInstance* other, const Value& target) {
    return Call(kslFunc_instance_exists, self, other, target).True();
}

}  // namespace ksl
