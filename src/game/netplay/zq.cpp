// zq: the netplay library's controller object, made first by the start-up
// room and persistent.
#include "GameCode.h"
#include "netplay/NetplaySetUpAndLocalInput.h"
#include "zq/inputs/InputLayerStartUpAndUpdate.h"

using namespace ksl;

// The library's set-up, then its per-step timer.
void ksl_Object_zq_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    zq_setup(self, other);
    Set(self, kslVar_alarm, 1, At(11));
}

// Once per engine step: the library's update (least: the input layer's).
void ksl_Object_zq_Alarm_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, 1, At(11));
    zq_input_update(self, other);
}
