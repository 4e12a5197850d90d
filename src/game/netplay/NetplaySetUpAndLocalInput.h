#pragma once
// The game's set-up of the netplay library and its local input handler.

#include "GameCode.h"

namespace ksl {

// The game's set-up of the library: its start; the game's name, version
// and timing (60 frames a second, one engine step a frame, no freezing);
// one library button per input constant with a name (its expression one
// input function, "id_<name>", over zq_handle_id_input); the lobby's slot
// counts; the game's handlers; the state buffer and the frame ring; then
// one library update.
void zq_setup(CInstance* self, CInstance* other);
// After every reset of the library: local players 0 and 1 polled outside
// a flow.
void zq_handle_player_reset(CInstance* self, CInstance* other);
// The input function of every button: 1 while the named input is held for
// the local player slot (from 0; below 0, or online with one local player,
// on any input manager), else 0; always 0 while the keyboard is disabled.
double zq_handle_id_input(CInstance* self, CInstance* other, double current, double slot, const Value& name);
}  // namespace ksl
