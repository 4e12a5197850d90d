#pragma once
// The transport's per-step work.

#include "GameCode.h"

namespace ksl {

void zq_net_update(CInstance* self, CInstance* other);

}  // namespace ksl
