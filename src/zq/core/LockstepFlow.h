#pragma once
// The lockstep flow: every peer runs the game's logic one flow frame at a
// time, each frame fed with the same input of every slot. A slot's input
// for frame f is polled by its owner at frame f - delay, sent to the
// others and queued on every peer; a frame advances only when every
// remote slot has a queued state.
//
// Pacing: with one engine step per flow frame (g_zq_frequency /
// g_zq_time_scale at most 1, the game's setting) the synchronous update
// waits within the step for late inputs, up to g_zq_flow_timeout, and then
// drops the silent slots; every peer then runs one match frame per flow
// frame. With more steps per frame the asynchronous update spreads a frame
// over them and freezes the game in between.

#include "GameCode.h"

namespace ksl {

void zq_flow_start(CInstance* self, CInstance* other);
void zq_flow_update(CInstance* self, CInstance* other);
void zq_flow_updateSync(CInstance* self, CInstance* other);
void zq_flow_updateAsync(CInstance* self, CInstance* other);
bool zq_flow_canAdvance(CInstance* self, CInstance* other);
void zq_flow_next(CInstance* self, CInstance* other);
void zq_flow_send_states(CInstance* self, CInstance* other);
// Restarts the asynchronous update's step counting.
void zq_flow_reset(CInstance* self, CInstance* other);
// Ends the flow on the server for every peer; true when this peer closed it.
bool zq_flow_close(CInstance* self, CInstance* other);
// Ends the flow on this peer.
bool zq_flow_closeInner(CInstance* self, CInstance* other);
void zq_flow_steamStart(CInstance* self, CInstance* other);

}  // namespace ksl
