// PlayerInviteButton: one friend of the lobby screen's list, invited with a
// click. Nothing fills the friends list yet, so none is made.
#include "GameCode.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"

using namespace ksl;

void ksl_Object_PlayerInviteButton_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_text, Value("name"));
    Set(self, kslVar_index, -1);
}

// In place of the parent's click: an invitation that went out (0) selects
// the friend and waits for the answer.
void ksl_Object_PlayerInviteButton_Mouse_7(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    InviteFriend(self, other);
    Set(self, kslVar_selected, 1);
    Set(self, kslVar_image_blend, Get(self, kslVar_colorSelected));
    SetEach(self, other, obj::NavigateLobbies, kslVar_nextMode, Value("waiting"));
}

// A long name is cut to 20 characters.
void ksl_Object_PlayerInviteButton_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_text, Call(kslFunc_string_copy, self, other, Get(self, kslVar_text), 0, 20));
    Call(kslFunc_event_inherited, self, other);
}
