#pragma once
// Legacy state snapshots of the older networked exchange, their rewind,
// and their byte form. A snapshot is a map from state keys to values; the
// Match's stateBuffer holds them newest first.

#include "GameCode.h"

namespace ksl {

// The state keys, numbers the scripts share.
enum StateKey : int {
    ch_Doorways = 10,
    ch_DroppedWeapons = 11,
    ch_FlyingWeapons = 12,
    ch_Frame = 13,
    ch_Man = 14,
    ch_Match = 15,
    ch_PickupContainers = 16,
    ch_RecentInputs = 17,
    ch_Room = 18,
    ch_Clouds = 19,
};

// A new queue of the nine queued keys in their fixed order; the caller
// destroys it.
double makeSyncQueue(CInstance* self, CInstance* other);
// The key's name, then its number in parentheses ("ch_Match (15)").
Value getStateKeyString(CInstance* self, CInstance* other, double key);
// A new snapshot of the match, also put first in the Match's stateBuffer.
Value saveState(CInstance* self, CInstance* other);
// Applies the snapshot to the running match and drops every newer one.
void loadState(CInstance* self, CInstance* other, const Value& state);
// Rewinds by n snapshots, or to frame n when byFrame is true.
void rollback(CInstance* self, CInstance* other, double n, double byFrame);
// 1 when the snapshot was in stateBuffer and is freed, else 0.
double destroyState(CInstance* self, CInstance* other, const Value& state);
// Run by the Match: frees every snapshot of its stateBuffer.
void destroyAllStates(CInstance* self, CInstance* other);
// The snapshot's bytes into System.outgoingBuffer at its position.
void WriteStateToBuffer(CInstance* self, CInstance* other, const Value& state);
// One form read at the buffer's position into a new snapshot, appended at
// the oldest end of stateBuffer.
Value ReadStateFromBuffer(CInstance* self, CInstance* other, const Value& buffer);

}  // namespace ksl
