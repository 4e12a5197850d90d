#pragma once
// Player colours and time text.

#include "GameCode.h"

namespace ksl {

// The colour (0xBBGGRR) of a colour index (truncated): 1 and 2 the players
// (their chosen colours, swapped to each machine's view online), 0 and 3 to
// 9 fixed colours, 10 the rainbow, 123456 the arcade ladder's opponent.
// Another index prints "<object> no such color! <index>" and gives 0.
double getPlayerColor(CInstance* self, CInstance* other, double index);
// A frame count (or milliseconds) as "mm:ss", or "h:mm:ss" from an hour on.
Value getTime(CInstance* self, CInstance* other, double time, bool inMilliseconds);

}  // namespace ksl
