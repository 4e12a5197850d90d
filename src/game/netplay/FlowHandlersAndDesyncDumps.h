#pragma once
// The game's handlers of the netplay library's lockstep flow: its start
// (a new versus series, the frame ring, online the match), each frame (chat
// lines and the host's resync packets from the players' states, then the
// desync check with its dumps and the host's resync), the state to hash,
// the library's own desync report, and the end.

#include "GameCode.h"

namespace ksl {

// At most this many desync dumps are written in one flow.
constexpr int kMostDesyncDumps = 8;

void zq_handle_flow_start(CInstance* self, CInstance* other);
// Sizes the frame ring to the input delay + 1 entries: each a screen copy,
// a buffer with the state hashed that frame and its length.
void zq_handle_flow_start_sync_list(CInstance* self, CInstance* other);
void zq_handle_flow_step(CInstance* self, CInstance* other);
// When the two players' seeds differ: "Desync!", a dump of the frames
// around it in the save area's "desyncs" folder, and on the host its state
// sent to every peer. Then none again until that state shows in the seeds.
void zq_handle_flow_step_desyncs(CInstance* self, CInstance* other);
// Writes the state into the library's hash buffer and keeps a copy in the
// ring; the library hashes the state without its check value, so that the
// frame's seed is the state's check value.
void zq_handle_flow_hash(CInstance* self, CInstance* other, const Value& buffer);
void zq_handle_flow_desync(CInstance* self, CInstance* other, const Value& value);
void zq_handle_flow_end(CInstance* self, CInstance* other);

}  // namespace ksl
