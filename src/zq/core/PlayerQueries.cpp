#include "zq/core/PlayerQueries.h"

namespace ksl {

// Stand-in: local play until the netplay library lands.
double zq_player_count_remote(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_remote");
    return 0;
}

}  // namespace ksl

ScriptValue* ksl_Script_zq_player_count_remote(CInstance* self, CInstance* other, ScriptValue* result, int,
                                               ScriptValue**) {
    return ksl::Return(result, ksl::zq_player_count_remote(self, other));
}
