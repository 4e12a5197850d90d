#pragma once
// The zq object's chat line, handled in its per-step tick for a side with a
// player slot of its own: T opens the line (the library's keyboard reads
// then count nothing), a released Escape or Enter closes it, and Enter
// sends a non-empty line to the running match or to the lobby.

#include "GameCode.h"

namespace ksl {

// Run as the zq object.
void ZqChatLine(CInstance* self, CInstance* other);

}  // namespace ksl
