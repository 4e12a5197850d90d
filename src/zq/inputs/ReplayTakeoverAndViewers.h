#pragma once
// Replay takeover and viewers. A played replay can be watched: each side
// chooses whose slots it views (the viewed flags, announced to the links in
// the viewed-slots packet 248, u32 mask). And it can be left at any frame:
// a takeover, asked for on the side that reads the replay, is issued into
// the next frame read (each slot passes to the side that views it: this
// side first, then the first link whose mask names it; a slot no one views
// leaves) and completed by the flow when it executes that frame. Once
// asked, no further takeover is taken until the replay state is reset.

#include "GameCode.h"

namespace ksl {

// Whether the request was taken: only while this side reads a replay and
// none was asked before.
bool zq_replay_takeover(CInstance* self, CInstance* other);
// Issues the takeover into the states of the frame just read.
void zq_replay_handleTakeover(CInstance* self, CInstance* other);
// Views every slot of the slot's owner and no other, and tells the links;
// false (nothing changed) outside playback or for a slot without an active
// player.
bool zq_replay_set_view(CInstance* self, CInstance* other, double slot);

}  // namespace ksl
