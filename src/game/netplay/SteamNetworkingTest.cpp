// SteamNetworkingTest: the legacy Steam networking object.
#include "GameCode.h"

// A stand-in until netplay lands: user event 0, the networking tick, does
// nothing.
void ksl_Object_SteamNetworkingTest_Other_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("SteamNetworkingTest.user0", ksl::Id(self));
}
