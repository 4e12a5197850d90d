#include "zq/inputs/NamedInputQueries.h"

namespace ksl {

// Stand-in: no button goes down until the input layer lands.
bool zq_button_pressed_async(CInstance*, CInstance*, double, double) {
    ScriptTraceScope trace("ksl_Script_zq_button_pressed_async");
    return false;
}

}  // namespace ksl

KSL_SCRIPT(zq_button_pressed_async)
