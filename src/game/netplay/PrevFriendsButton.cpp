// PrevFriendsButton: pages the lobby screen's friends list back, never
// before its first page.
#include <algorithm>

#include "netplay/Button.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"

using namespace ksl;

void ksl_Object_PrevFriendsButton_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    buttonChildCreate(self, other, "prev");
}

void ksl_Object_PrevFriendsButton_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    // The offset is clamped at zero: from 16 it goes to 8, while from 5 it goes to 0 and not to
    // -3. It moves before populateFriendsList is called, as on the forward button.
    for (With w(self, other, obj::NavigateLobbies); w.Next();)
        Set(self, kslVar_startFriend, std::max(Real(self, kslVar_startFriend) - 8, 0.0));
    populateFriendsList(self, other);
}
