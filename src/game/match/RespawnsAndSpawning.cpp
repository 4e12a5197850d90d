#include "match/RespawnsAndSpawning.h"

namespace ksl {

// Stand-in.
void manageRespawns(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manageRespawns");
    StandIn_Note("manageRespawns");
}

}  // namespace ksl

KSL_SCRIPT(manageRespawns)
