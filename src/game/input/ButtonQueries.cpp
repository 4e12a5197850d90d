#include "input/ButtonQueries.h"

namespace ksl {

// Stand-in: nothing is pressed until the input library lands.
bool keyweave_pressed_any_player(CInstance*, CInstance*, double button) {
    ScriptTraceScope trace("ksl_Script_keyweave_pressed_any_player");
    StandIn_Note("keyweave_pressed_any_player", button);
    return false;
}

}  // namespace ksl

KSL_SCRIPT(keyweave_pressed_any_player)
