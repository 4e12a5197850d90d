#include "match/CameraManagement.h"

namespace ksl {

// Stand-in.
void manageCamera(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manageCamera");
    StandIn_Note("manageCamera");
}

}  // namespace ksl

KSL_SCRIPT(manageCamera)
