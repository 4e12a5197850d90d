#pragma once
// A game link whose one compiled unit, named `unit`, is `Function`: what a
// test needs to run an event, a room's creation code or a script of its own.

#include "Code/CompiledGameLink.h"

template <auto Function>
CompiledGameLink* OneUnitLink(const char* unit) {
    static CompiledScriptEntry table[1];
    static CompiledGameLink link{};
    table[0] = {unit, reinterpret_cast<CompiledFunction>(Function)};
    link.scripts = table;
    link.compiledFunctionCount = 1;
    return &link;
}
