#pragma once
// Player slots and player records. The slot list holds a record per
// occupied slot (undefined for an empty one); the asynchronous list holds
// the local players polled every engine step outside a flow, by local
// player index. A record owns its states, its lists and its pending
// buffers.

#include "GameCode.h"

namespace ksl {

enum ZqPlayerField { kPlayerUid = 0, kPlayerAlias, kPlayerScheme, kPlayerStateQueue, kPlayerPolledPrevious,
                     kPlayerPolled, kPlayerCurrent, kPlayerPrevious, kPlayerOutgoing, kPlayerPendingTexts,
                     kPlayerPendingBuffers, kPlayerGamepad, kPlayerViewed, kPlayerDestroyed = 15, kPlayerInSync,
                     kPlayerFields };

enum ZqPlayerIteratorField { kPlayerIteratorList = 0, kPlayerIteratorIndex, kPlayerIteratorCount, kPlayerIteratorPlayer,
                             kPlayerIteratorFields };

// The player module's start: an empty slot list and asynchronous list.
void zq_player_init(CInstance* self, CInstance* other);
// A new record: uid -1, alias "", two polled states, three empty lists,
// gamepad -1, in sync.
Value zq_player_create(CInstance* self, CInstance* other);
// Frees what the record owns; a second call reports "Trying to destroy a
// Player for a second time." and changes nothing.
void zq_player_destroy(CInstance* self, CInstance* other, const Value& player);
// Destroys the queued, current and previous states and the pending
// buffers; empties the pending texts.
void zq_player_destroyStates(CInstance* self, CInstance* other, const Value& player);
// Destroys every player of both lists and empties them; then the reset
// callback, or (without one) asynchronous player 0 anew.
void zq_player_reset(CInstance* self, CInstance* other);
// Makes the slot list n long: records past n are destroyed from the last.
double zq_player_set_count(CInstance* self, CInstance* other, double n);
// While a flow runs, slot i of the player list; otherwise asynchronous
// player i; undefined outside the list.
Value zq_player_get_trelk(CInstance* self, CInstance* other, double slot);
bool zq_player_async_enable(CInstance* self, CInstance* other, double slot, const Value& scheme = Value());
// Removes asynchronous player i, and the empty entries it leaves at the
// end of the list.
bool zq_player_async_disable(CInstance* self, CInstance* other, double slot);
bool zq_player_get_isLocal(const Value& player);
bool zq_player_get_isRemote(const Value& player);
Value zq_player_get_activePlayers(CInstance* self, CInstance* other);
Value zq__Player_ActivePlayerIterator_create(CInstance* self, CInstance* other, const Value& list);

// Entry i of a list, read in place when it is a record (undefined for
// anything else, or outside the list).
Value zq_list_record(double list, double i);

}  // namespace ksl
