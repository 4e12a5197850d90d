// Cancel: sends the lobby screen back to its list and leaves the lobby,
// the match and the matchmaking.
#include "netplay/Button.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"

using namespace ksl;

void ksl_Object_Cancel_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    buttonChildCreate(self, other, "cancel");
}

void ksl_Object_Cancel_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    for (With w(self, other, obj::NavigateLobbies); w.Next();) {
        Set(self, kslVar_nextMode, Value("list"));
        SteamLeaveCurLobby(self, other);
        SteamLeaveCurMatch(self, other);
        EndMatchmaking(self, other);
    }
}
