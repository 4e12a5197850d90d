#include "match/RespawnsAndSpawning.h"

namespace ksl {

// A stand-in until the right of way lands.
void manageRespawns(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manageRespawns");
    StandIn_Note("manageRespawns");
}

// A stand-in until the right of way lands, as stated whole.
void reset_spawn_timer(CInstance* self, CInstance* other, double delay) {
    ScriptTraceScope trace("ksl_Script_reset_spawn_timer");
    if (!Call(kslFunc_instance_exists, self, other, obj::Match).True()) {
        Call(kslFunc_show_debug_message, self, other, "error no Match..");
        return;
    }
    SetEach(self, other, obj::Match, kslVar_spawnTimer, Gt(delay, 0) ? delay : 120);
}

}  // namespace ksl

KSL_SCRIPT(manageRespawns)
KSL_SCRIPT(reset_spawn_timer)
