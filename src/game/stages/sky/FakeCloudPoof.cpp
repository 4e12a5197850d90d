// FakeCloudPoof: a cloud puff without a block.
#include "GameCode.h"

// Stand-in: user event 2, its step, comes with its Part.
void ksl_Object_FakeCloudPoof_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("FakeCloudPoof.user2", ksl::Id(self));
}
