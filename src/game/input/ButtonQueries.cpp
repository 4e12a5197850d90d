#include "input/ButtonQueries.h"

namespace ksl {

// Stand-in: nothing is pressed until the input library lands.
bool keyweave_pressed_any_player(CInstance*, CInstance*, double button) {
    ScriptTraceScope trace("ksl_Script_keyweave_pressed_any_player");
    StandIn_Note("keyweave_pressed_any_player", button);
    return false;
}

}  // namespace ksl

ScriptValue* ksl_Script_keyweave_pressed_any_player(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                                    ScriptValue** args) {
    using namespace ksl;
    return Return(result, keyweave_pressed_any_player(self, other, ArgReal(argc, args, 0)) ? 1 : 0);
}
