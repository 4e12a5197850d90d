#pragma once
// The synchronised state: the byte form of a running match that peers hash
// every frame to find a desync and that the host sends to bring a parted
// peer back. Frame counter, room, match controller, fencers with their
// swords and bodies, thrown and dropped swords, pick-ups, doorways and
// cloud blocks, then a check value over the buffer from its start.
//
// Reading never applies a part of a state: the bytes are parsed whole into
// a staging copy and checked (length, check value, tags, room, sprites,
// ranges, counts) against the game data alone, so that every peer takes or
// refuses one packet alike; only a state that passes is applied.

#include <string>

#include "GameCode.h"

namespace ksl {

// Writes (write true) the state and its check value at the buffer's
// position, leaving the position after them; or reads a state from the
// buffer's position up to the buffer's end and applies it, leaving the
// position before its check value. A refused state is logged and changes
// nothing.
void zq_handle_sync(CInstance* self, CInstance* other, const Value& buffer, const Value& write);

// Reads and applies the state as zq_handle_sync does; false, with the
// reason, when the state was refused.
bool SyncState_Apply(CInstance* self, CInstance* other, double buffer, std::string* refusal);

// The birds of a room in the state's section form ("brds", a count and
// each bird's place). No state carries them; kept beside the others.
void SyncState_Birds(CInstance* self, CInstance* other, double buffer, bool write);

}  // namespace ksl
