#include "input/InputMapDebugDisplay.h"

namespace ksl {

// A stand-in until the input screens land: draws nothing; the call is
// noted.
void drawInputMap(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_drawInputMap");
    StandIn_Note("drawInputMap");
}

}  // namespace ksl

KSL_SCRIPT(drawInputMap)
