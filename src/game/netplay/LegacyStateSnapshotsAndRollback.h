#pragma once
// Legacy state snapshots of the older networked exchange, and their byte
// form.

#include "GameCode.h"

namespace ksl {

// A new snapshot of the match, also put first in the Match's stateBuffer.
Value saveState(CInstance* self, CInstance* other);
// The snapshot's bytes into System.outgoingBuffer at its position.
void WriteStateToBuffer(CInstance* self, CInstance* other, const Value& state);
// 1 when the snapshot was in stateBuffer and is freed, else 0.
double destroyState(CInstance* self, CInstance* other, const Value& state);
// Run by the Match: frees every snapshot of its stateBuffer.
void destroyAllStates(CInstance* self, CInstance* other);

}  // namespace ksl
