#include "zq/sessions/HostingJoiningStartingAndResetting.h"

#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"
#include "zq/sessions/SteamExtensionScriptSide.h"

// The game's handler of the flow's start.
ScriptValue* ksl_Script_zq_handle_flow_start(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                             ScriptValue** args);

namespace ksl {

// A stand-in until the lockstep flow lands: the modules' initialisers that
// exist, in their order (debug log, players, input, Steam).
void zq_init_func(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_init_func");
    zq_debug_init(self, other);
    zq_player_init(self, other);
    zq_input_init(self, other);
    zq_steam_init(self, other);
}

// A stand-in until netplay lands: no session exists to reset; the call is
// noted.
void zq_reset(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_reset");
    StandIn_Note("zq_reset");
}

// A stand-in until netplay lands: the call is noted; the two local slots
// stay as they are.
bool zq_host(CInstance*, CInstance*, double port) {
    ScriptTraceScope trace("ksl_Script_zq_host");
    StandIn_Note("zq_host", port);
    return true;
}

// A stand-in until netplay lands: the call is noted; the two local slots
// stay as they are. With no remote players the flow starts at once, and
// the game hears of it through its handler.
void zq_start(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_start");
    StandIn_Note("zq_start");
    Script(ksl_Script_zq_handle_flow_start, self, other);
}

}  // namespace ksl

KSL_SCRIPT(zq_init_func)
KSL_SCRIPT(zq_reset)
KSL_SCRIPT(zq_host)
KSL_SCRIPT(zq_start)
