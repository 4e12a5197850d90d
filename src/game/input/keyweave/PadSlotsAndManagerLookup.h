#pragma once
// Pad slots and the lookup of a player's input manager.

#include "GameCode.h"

namespace ksl {

// The input manager whose playerSlot equals the player, -1 when none.
double keyweave_find_inputmanager_child_by_player(CInstance* self, CInstance* other, const Value& player);

}  // namespace ksl
