#include "netplay/LobbyHandlersAndChatCommands.h"

#include <string>

namespace ksl {

// Stand-ins until the netplay controller object lands: each call is noted;
// no lobby page, chat log or ready flag changes. A local session opens its
// lobby and starts its flow at once, so nothing waits on them there.
void zq_handle_lobby_message(CInstance*, CInstance*, const Value& text, double, double) {
    ScriptTraceScope trace("ksl_Script_zq_handle_lobby_message");
    StandIn_Note("zq_handle_lobby_message", std::string(text.Text()));
}
void zq_handle_lobby_error(CInstance*, CInstance*, const Value& name, const Value&, const Value&) {
    ScriptTraceScope trace("ksl_Script_zq_handle_lobby_error");
    StandIn_Note("zq_handle_lobby_error", std::string(name.Text()));
}
void zq_handle_lobby_start(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_handle_lobby_start");
    StandIn_Note("zq_handle_lobby_start");
}
void zq_handle_lobby_arrival(CInstance*, CInstance*, double uid) {
    ScriptTraceScope trace("ksl_Script_zq_handle_lobby_arrival");
    StandIn_Note("zq_handle_lobby_arrival", uid);
}
void zq_handle_player_departure(CInstance*, CInstance*, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_handle_player_departure");
    StandIn_Note("zq_handle_player_departure", slot);
}

}  // namespace ksl

KSL_SCRIPT(zq_handle_lobby_message)
KSL_SCRIPT(zq_handle_lobby_error)
KSL_SCRIPT(zq_handle_lobby_start)
KSL_SCRIPT(zq_handle_lobby_arrival)
KSL_SCRIPT(zq_handle_player_departure)
