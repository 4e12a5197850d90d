#include "netplay/LegacyLobbyAndMatchmakingScripts.h"

namespace ksl {

// Stand-ins, as stated whole: the hooks have empty bodies.
void AcceptedInvite(CInstance*, CInstance*) { StandIn_Note("AcceptedInvite"); }
void SendChat(CInstance*, CInstance*) { StandIn_Note("SendChat"); }

}  // namespace ksl

using namespace ksl;

ScriptValue* ksl_Script_AcceptedInvite(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    AcceptedInvite(self, other);
    return Return(result, 0);
}

ScriptValue* ksl_Script_SendChat(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    SendChat(self, other);
    return Return(result, 0);
}
