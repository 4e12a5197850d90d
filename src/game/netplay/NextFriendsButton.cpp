// NextFriendsButton: pages the lobby screen's friends list forward.
#include "netplay/Button.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"

using namespace ksl;

void ksl_Object_NextFriendsButton_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    buttonChildCreate(self, other, "next");
}

void ksl_Object_NextFriendsButton_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    // The step of 8 is the one PrevFriendsButton takes back, so one click on each returns to the
    // same offset; it has to move before populateFriendsList is called.
    for (With w(self, other, obj::NavigateLobbies); w.Next();) Add(self, kslVar_startFriend, 8);
    populateFriendsList(self, other);
}
