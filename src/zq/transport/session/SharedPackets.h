#pragma once
// The session packets every side handles alike, in the lobby and in the
// flow: a slot's alias (204), round trips (242), a peer leaving (244), a
// replay's view (248), chat (253) and buffers (254).

#include "GameCode.h"

namespace ksl {

// `id` has been read; the buffer stands on the first field. Other ids are
// ignored.
void zq_net_Shared_handle(CInstance* self, CInstance* other, const Value& link, double id, double buffer);
// Takes a link out of the session: the departure callback while a lobby is
// open, the link destroyed (without a leaving packet of its own) and gone
// from the link list and map.
void zq_net_link_forget(CInstance* self, CInstance* other, const Value& link);
// Exchanges two entries of the slot table and tells the game's swap callback.
void zq_net_slots_exchange(CInstance* self, CInstance* other, double a, double b);

}  // namespace ksl
