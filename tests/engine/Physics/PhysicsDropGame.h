#pragma once
// The kdat-built game of tests/fixtures/games/physicsdrop: a crate over a
// floor in a room whose data switches physics on, and a probe object
// without physics; its compiled code is the crate's step and its collision
// with the floor, which each test gives.

#include <gtest/gtest.h>

#include <string>

#include "Code/CompiledGameLink.h"
#include "kdat/Kdat.h"
#include "support/BuildPaths.h"

class CInstance;

namespace physicsdrop {

using Event = void (*)(CInstance* self, CInstance* other);

// Installs nothing: the runner test state takes the link.
inline const CompiledGameLink* Link(Event crateStep, Event crateMeetsFloor) {
    static CompiledScriptEntry table[] = {
        {"ksl_Object_Crate_Step_0", nullptr},
        {"ksl_Object_Crate_Collision_0", nullptr},
    };
    table[0].function = reinterpret_cast<CompiledFunction>(crateStep);
    table[1].function = reinterpret_cast<CompiledFunction>(crateMeetsFloor);
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = 2;
    return &link;
}

// Builds the game from `source` (the fixture, or a copy of it) into
// `output`: kdat's refusal, or "" when it built.
inline std::string Build(const std::string& output, const std::string& source = FixturesDir() + "/games/physicsdrop") {
    kdat::BuildOptions options;
    options.sourceDir = source;
    options.searchDirs = {FixturesDir() + "/games/skeletonhits"};  // the 4 x 4 block sprite
    options.output = output;
    std::string error;
    return kdat::Build(options, &error) ? "" : error;
}

}  // namespace physicsdrop
