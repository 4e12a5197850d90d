#include "zq/inputs/NamedInputQueries.h"

namespace ksl {

// Stand-in: no button goes down until the input layer lands.
bool zq_button_pressed_async(CInstance*, CInstance*, double, double) {
    ScriptTraceScope trace("ksl_Script_zq_button_pressed_async");
    return false;
}

}  // namespace ksl

ScriptValue* ksl_Script_zq_button_pressed_async(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                                ScriptValue** args) {
    using namespace ksl;
    return Return(result, zq_button_pressed_async(self, other, ArgReal(argc, args, 0), ArgReal(argc, args, 1)) ? 1 : 0);
}
