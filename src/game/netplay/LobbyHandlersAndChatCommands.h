#pragma once
// The game's lobby handlers, which the netplay library calls: a lobby
// line (a chat line or a command), an error, the lobby's start, a
// player's arrival, and a player's departure from the running flow.

#include "GameCode.h"

namespace ksl {

void zq_handle_lobby_message(CInstance* self, CInstance* other, const Value& text, double slot, double uid);
void zq_handle_lobby_error(CInstance* self, CInstance* other, const Value& name, const Value& address, const Value& port);
void zq_handle_lobby_start(CInstance* self, CInstance* other);
void zq_handle_lobby_arrival(CInstance* self, CInstance* other, double uid);
void zq_handle_player_departure(CInstance* self, CInstance* other, double slot);

}  // namespace ksl
