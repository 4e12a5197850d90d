#include "match/CameraManagement.h"

namespace ksl {

// Stand-in.
void manageCamera(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_manageCamera");
    StandIn_Note("manageCamera");
}

}  // namespace ksl

ScriptValue* ksl_Script_manageCamera(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    using namespace ksl;
    manageCamera(self, other);
    return ksl::Return(result, 0);
}
