#pragma once
// Player slots and player records. Outside a flow, inputs are read by the
// asynchronous player list, whose local players 0 and 1 are polled every
// engine step.

#include "GameCode.h"

namespace ksl {

enum ZqPlayerField { kPlayerUid = 0, kPlayerAlias, kPlayerScheme, kPlayerStateQueue, kPlayerPolledPrevious,
                     kPlayerPolled, kPlayerCurrent, kPlayerPrevious, kPlayerOutgoing, kPlayerPendingTexts,
                     kPlayerPendingBuffers, kPlayerGamepad, kPlayerViewed, kPlayerDestroyed = 15, kPlayerInSync,
                     kPlayerFields };

Value zq_player_create(CInstance* self, CInstance* other);
// While a flow runs, slot i of the player list; otherwise asynchronous
// player i; undefined outside the list.
Value zq_player_get_trelk(CInstance* self, CInstance* other, double slot);
bool zq_player_async_enable(CInstance* self, CInstance* other, double slot);
// Gives the local player the slot too.
void zq_player_occupy(CInstance* self, CInstance* other, double slot);
// The player module's start: empty slot list, asynchronous players 0 and 1.
void zq_player_init(CInstance* self, CInstance* other);

}  // namespace ksl
