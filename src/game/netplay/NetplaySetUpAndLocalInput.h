#pragma once
// The game's set-up of the netplay library and its local input handler.

#include "GameCode.h"

namespace ksl {

// The least of the set-up: the library's start, one library button per
// input constant with a name (its expression one input function,
// "id_<name>", over zq_handle_id_input), and local players 0 and 1.
void zq_setup(CInstance* self, CInstance* other);
// The input function of every button: 1 while the named input is held for
// the local player slot (from 0; below 0, or online with one local player,
// on any input manager), else 0; always 0 while the keyboard is disabled.
double zq_handle_id_input(CInstance* self, CInstance* other, double current, double slot, const Value& name);
// Called by the library when its lockstep flow starts: a new versus series.
void zq_handle_flow_start(CInstance* self, CInstance* other);

}  // namespace ksl
