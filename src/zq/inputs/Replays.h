#pragma once
// Replays: recording the flow's frames and playing them back.

#include "GameCode.h"

namespace ksl {

void zq_replay_readNext(CInstance* self, CInstance* other);
void zq_replay_writeNext(CInstance* self, CInstance* other);
void zq_replay_reset(CInstance* self, CInstance* other);

}  // namespace ksl
