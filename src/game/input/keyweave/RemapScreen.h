#pragma once
// The manager that the keyweave remapping screen edits: the one of the
// player in the global editPlayerSlot, looked up anew by every event of
// the screen (-1, after the lookup's debug line, when there is none).

#include "GameCode.h"
#include "input/keyweave/PadSlotsAndManagerLookup.h"

namespace ksl {

inline double remapManager(CInstance* self, CInstance* other) {
    return keyweave_find_inputmanager_child_by_player(self, other, Global(kslVar_editPlayerSlot));
}

// Runs the script with the edited manager as self; false, running nothing,
// when there is none.
inline bool asRemapManager(CInstance* self, CInstance* other, void (*script)(CInstance*, CInstance*)) {
    double manager = remapManager(self, other);
    if (Lt(manager, 0)) return false;
    for (With w(self, other, manager); w.Next();) script(self, other);
    return true;
}

}  // namespace ksl
