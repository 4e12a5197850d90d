#pragma once
// Ledges and landings: catching a ledge, falling when the ground is gone,
// dropping below every platform, and landing into a slide or a crawl.
// They act only by requesting states.

#include "GameCode.h"

namespace ksl {

// The nearest Ledge, when its direction is held and it lies within reach
// of the hands (13 pixels above the feet): requests hangingOnEdge.
bool tryToGrabALedge(CInstance* self, CInstance* other);
// A ledge, else fallingHeadFirst.
void grabLedgeOrFall(CInstance* self, CInstance* other);
// Whether the fencer is more than 16 pixels below the lowest platform
// origin of the room; writes the global `lowest`.
bool pastLowestPlatform(CInstance* self, CInstance* other);
// With down held: state 61 or a slide when fast and pushing forward, else
// a crawl. False when down is not held.
bool landSlidingOrCrawling(CInstance* self, CInstance* other);

}  // namespace ksl
