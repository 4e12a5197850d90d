// CloudPoof: a cloud puff.
#include "GameCode.h"

// A stand-in until the sky stage objects land: user event 2, its step, does
// nothing.
void ksl_Object_CloudPoof_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("CloudPoof.user2", ksl::Id(self));
}
