#include "zq/core/PlayerQueries.h"

namespace ksl {

// Stand-in: local play until the netplay library lands.
double zq_player_count_remote(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_remote");
    return 0;
}

}  // namespace ksl

KSL_SCRIPT(zq_player_count_remote)
