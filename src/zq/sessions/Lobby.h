#pragma once
// The lobby: the session between hosting or joining and the flow's start.
// It holds the slot count, keeps the input delay in step with the
// players' round trips on the host, and carries messages and buffers
// between the players.

#include "GameCode.h"

namespace ksl {

// Opens the lobby and calls the game's lobby-start handler.
void zq_lobby_open(CInstance* self, CInstance* other);
// Leaves the session's links and players behind (online), then clears the
// lobby's flags and the local UID.
void zq_lobby_close(CInstance* self, CInstance* other);
// Closes an open lobby; viewers and the hand-set delay are forgotten.
void zq_lobby_reset(CInstance* self, CInstance* other);
// The players' reset as leaving a lobby or the library's reset makes it,
// with what the local players hold carried over to their new records: a
// key still held is no new press on the next step (a press is one press
// however many steps it is held).
void zq_lobby_reset_players(CInstance* self, CInstance* other);
// Once a second of library time, on the host: the delay that covers the
// worst averaged round trip, unless the delay was set by hand.
void zq_lobby_update(CInstance* self, CInstance* other);
void zq_lobby_init(CInstance* self, CInstance* other);
bool zq_lobby_get_is_active(CInstance* self, CInstance* other);
bool zq_lobby_get_is_locked(CInstance* self, CInstance* other);
// Whether every slot's last round trip fits in two delays.
bool zq_lobby_input_delay_sufficient(CInstance* self, CInstance* other);
// On the host outside a flow: the delay, at least 1 with remote players,
// at least a played replay's, at most the maximum; a change goes to the
// peers and counts as set by hand.
void zq_lobby_set_input_delay(CInstance* self, CInstance* other, double delay);
double zq_lobby_get_slot_count(CInstance* self, CInstance* other);
// The count within the lobby's limits; a change goes to the peers. The
// count in force after.
double zq_lobby_set_slot_count(CInstance* self, CInstance* other, double count);
// A missing slot is the local player's; a missing size the buffer's
// position.
void zq_lobby_send_message(CInstance* self, CInstance* other, const Value& text, const Value& slot = Value());
void zq_lobby_send_buffer(CInstance* self, CInstance* other, double buffer, const Value& size = Value(),
                          const Value& slot = Value());
// To one player; false when no link leads to it.
bool zq_lobby_send_buffer_to(CInstance* self, CInstance* other, double uid, double buffer,
                             const Value& size = Value(), const Value& slot = Value());
bool zq_lobby_show_invite_overlay(CInstance* self, CInstance* other);

}  // namespace ksl
