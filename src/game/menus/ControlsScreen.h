#pragma once
// The controls screen's reach into the input managers: a button's player's
// manager, and every manager at once.

#include "GameCode.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"

namespace ksl {

// The manager of the button's playerIndex (-1 when there is none).
inline double playerManager(CInstance* self, CInstance* other) {
    return keyweave_find_inputmanager_child_by_player(self, other, Get(self, kslVar_playerIndex));
}

// Runs the script with the button's player's manager as self; false,
// running nothing, when there is none.
inline bool asPlayerManager(CInstance* self, CInstance* other, void (*script)(CInstance*, CInstance*)) {
    const double manager = playerManager(self, other);
    if (Lt(manager, 0)) return false;
    for (With w(self, other, manager); w.Next();) script(self, other);
    return true;
}

// Runs the script in every input manager, the per-player children included.
inline void inEveryInputManager(CInstance* self, CInstance* other, void (*script)(CInstance*, CInstance*)) {
    for (With w(self, other, obj::InputManager); w.Next();) script(self, other);
}

}  // namespace ksl
