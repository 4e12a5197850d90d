#pragma once
// Camera management: where the match's camera goes each frame.

#include "GameCode.h"

namespace ksl {

void manageCamera(CInstance* self, CInstance* other);

}  // namespace ksl
