#include "input/keyweave/PadSlotsAndManagerLookup.h"

namespace ksl {

// A stand-in until keyweave input managers lands: the search of the manager
// lookup, without its debug line.
double keyweave_find_inputmanager_child_by_player(CInstance* self, CInstance* other, const Value& player) {
    ScriptTraceScope trace("ksl_Script_keyweave_find_inputmanager_child_by_player");
    for (With w(self, other, obj::InputManager); w.Next();) {
        if (Same(Get(self, kslVar_playerSlot), player)) return Id(self);
    }
    return -1;
}

}  // namespace ksl

KSL_SCRIPT(keyweave_find_inputmanager_child_by_player)
