#include "match/RespawnsAndSpawning.h"

namespace ksl {

// Stand-in.
void manageRespawns(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manageRespawns");
    StandIn_Note("manageRespawns");
}

}  // namespace ksl

ScriptValue* ksl_Script_manageRespawns(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    using namespace ksl;
    manageRespawns(self, other);
    return ksl::Return(result, 0);
}
