#include "match/AttackOverlapTests.h"

namespace ksl {

// Stand-in.
bool check_kick_overlap(CInstance*, CInstance*, double fencer, double) {
    ScriptTraceScope trace("ksl_Script_check_kick_overlap");
    StandIn_Note("check_kick_overlap", fencer);
    return false;
}

}  // namespace ksl

ScriptValue* ksl_Script_check_kick_overlap(CInstance* self, CInstance* other, ScriptValue* result, int argc, ScriptValue** args) {
    using namespace ksl;
    return Return(result, check_kick_overlap(self, other, ArgReal(argc, args, 0), ArgReal(argc, args, 1)) ? 1 : 0);
}
