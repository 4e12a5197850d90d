// FakeCloudPoof: a cloud puff without a block.
#include "GameCode.h"

// A stand-in until the sky stage objects land: user event 2, its step, does
// nothing.
void ksl_Object_FakeCloudPoof_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("FakeCloudPoof.user2", ksl::Id(self));
}
