// SteamNetworkingTest: the legacy Steam networking object.
#include "GameCode.h"

// Stand-in: user event 0, the networking tick, comes with its Part.
void ksl_Object_SteamNetworkingTest_Other_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("SteamNetworkingTest.user0", ksl::Id(self));
}
