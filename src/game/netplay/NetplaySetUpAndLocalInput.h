#pragma once
// The game's set-up of the netplay library and its local input handler.

#include <string>

#include "GameCode.h"

namespace ksl {

// The least of the set-up: the library's start, one library button per
// input constant with a name (its expression one input function,
// "id_<name>", over zq_handle_id_input), and local players 0 and 1.
void zq_setup(CInstance* self, CInstance* other);
// 1 while the game's own input of that name is held for the player slot.
double zq_handle_id_input(CInstance* self, CInstance* other, double current, double slot, const Value& name);

}  // namespace ksl

// A stand-in until keyweave input managers lands: what each local slot holds,
// by input name ("left" ... "attack"), set by the simulation runner and
// tests; nothing is held otherwise.
void ScriptedInput_Set(int slot, const std::string& name, bool held);
void ScriptedInput_Clear();
