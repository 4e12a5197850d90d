// NewCloudBlock: a cloud block that gives way.
#include "GameCode.h"

// Stand-in: user event 2, its step, comes with its Part.
void ksl_Object_NewCloudBlock_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("NewCloudBlock.user2", ksl::Id(self));
}
