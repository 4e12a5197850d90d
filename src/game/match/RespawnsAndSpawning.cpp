#include "match/RespawnsAndSpawning.h"

namespace ksl {

// A stand-in until the right of way lands.
void manageRespawns(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manageRespawns");
    StandIn_Note("manageRespawns");
}

}  // namespace ksl

KSL_SCRIPT(manageRespawns)
