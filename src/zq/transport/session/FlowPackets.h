#pragma once
// The session handler while the lockstep flow runs (the flow's end from the
// host, input states, and the packets every side shares), and the
// receiving ends of the input delay, chat and buffer packets.

#include "GameCode.h"

namespace ksl {

void zq_net_game_handle(CInstance* self, CInstance* other, const Value& link, double buffer);
// 252 after its id: the input delay of the coming flow, at most
// g_zq_lobby_max_input_delay.
void zq_net_packet__delay_change_read(CInstance* self, CInstance* other, double buffer);
// 253 and 254 after their ids: to the game's callbacks, unless the sender
// slot belongs to another peer than the link's.
void zq_net_packet__chat_handle(CInstance* self, CInstance* other, const Value& link, double buffer);
void zq_net_packet__buffer_handle(CInstance* self, CInstance* other, const Value& link, double buffer);

}  // namespace ksl
