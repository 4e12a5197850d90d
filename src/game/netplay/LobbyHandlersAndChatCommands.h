#pragma once
// The game's lobby handlers, which the netplay library calls: a lobby
// line (a chat line or a command), an error, the lobby's start, a
// player's arrival, and a player's departure from the running flow.
//
// The lobby chat carries the match settings and each player's readiness
// as commands: "/mode:<setting> <value>" and "/ready <flag>". Either
// player may change the settings while neither is ready; the host starts
// the game once both slots are ready.

#include <string>

#include "GameCode.h"

namespace ksl {

// A lobby line read as a command. A setting carries the text between
// "/mode:" and the first space as its name; both carry the text after the
// space (or after "/ready") as their value's text. Everything else is chat.
struct LobbyCommand {
    enum Kind { kChat, kSetting, kReady } kind = kChat;
    std::string name;
    std::string value;
};
LobbyCommand ParseLobbyCommand(const char* text);

// The stages the lobby page offers ("/mode:level" takes no other value).
constexpr double kFirstLobbyLevel = 20, kLastLobbyLevel = 23;

void zq_handle_lobby_message(CInstance* self, CInstance* other, const Value& text, double slot, double uid);
void zq_handle_lobby_error(CInstance* self, CInstance* other, const Value& name, const Value& address, const Value& port);
void zq_handle_lobby_start(CInstance* self, CInstance* other);
void zq_handle_lobby_arrival(CInstance* self, CInstance* other, double uid);
void zq_handle_player_departure(CInstance* self, CInstance* other, double slot);

}  // namespace ksl
