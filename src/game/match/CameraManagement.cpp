#include "match/CameraManagement.h"

namespace ksl {

// A stand-in until the right of way lands.
void manageCamera(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manageCamera");
    StandIn_Note("manageCamera");
}

}  // namespace ksl

KSL_SCRIPT(manageCamera)
