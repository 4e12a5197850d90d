/*
 * Reads a text file into a runtime list line by line, and gives the older lobby script names
 * bodies that do nothing but open a trace scope. The list is created before the file check, so the
 * caller gets a list to destroy whether or not the file exists. The empty scripts come from one
 * macro and share no state with the reader.
 */
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"

namespace ksl {

Value matchmaker_list(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_matchmaker_list");
    Value list = Call(kslFunc_ds_list_create, self, other);
    if (!Call(kslFunc_file_exists, self, other, "match.txt").True()) return list;
    Value file = Call(kslFunc_file_text_open_read, self, other, "match.txt");
    while (!Call(kslFunc_file_text_eof, self, other, file).True()) {
        Call(kslFunc_ds_list_add, self, other, list, Call(kslFunc_file_text_read_string, self, other, file));
        // Reading a string stops at the line's end; this call moves past it. Without it the loop
        // would stay on the first line and never reach the end of the file.
        Call(kslFunc_file_text_readln, self, other, file);
    }
    Call(kslFunc_file_text_close, self, other, file);
    Value line = Call(kslFunc_string, self, other, Call(kslFunc_ds_list_size, self, other, list));
    line += Value(" lines of poem");
    Call(kslFunc_show_debug_message, self, other, line);
    return list;
}

// The name is also turned into text, so the trace label follows the function's name.
#define LEGACY_LOBBY_EMPTY(name) \
    void name(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_" #name); }
LEGACY_LOBBY_EMPTY(AcceptedInvite)
LEGACY_LOBBY_EMPTY(EndMatchmaking)
LEGACY_LOBBY_EMPTY(GetFriendsList)
LEGACY_LOBBY_EMPTY(InviteFriend)
LEGACY_LOBBY_EMPTY(MatchmakeCheckLobbies)
LEGACY_LOBBY_EMPTY(populateFriendsList)
LEGACY_LOBBY_EMPTY(RefreshFriendsList)
LEGACY_LOBBY_EMPTY(StartMatchmaking)
LEGACY_LOBBY_EMPTY(SteamJoinALobby)
LEGACY_LOBBY_EMPTY(SteamLeaveCurLobby)
LEGACY_LOBBY_EMPTY(SteamLeaveCurMatch)
LEGACY_LOBBY_EMPTY(SteamMakeLobby)
LEGACY_LOBBY_EMPTY(SteamRequestLobbyList)
#undef LEGACY_LOBBY_EMPTY

}  // namespace ksl

KSL_SCRIPT(matchmaker_list)
KSL_SCRIPT(AcceptedInvite)
KSL_SCRIPT(EndMatchmaking)
KSL_SCRIPT(GetFriendsList)
KSL_SCRIPT(InviteFriend)
KSL_SCRIPT(MatchmakeCheckLobbies)
KSL_SCRIPT(populateFriendsList)
KSL_SCRIPT(RefreshFriendsList)
KSL_SCRIPT(StartMatchmaking)
KSL_SCRIPT(SteamJoinALobby)
KSL_SCRIPT(SteamLeaveCurLobby)
KSL_SCRIPT(SteamLeaveCurMatch)
KSL_SCRIPT(SteamMakeLobby)
KSL_SCRIPT(SteamRequestLobbyList)
