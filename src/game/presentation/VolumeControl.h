#pragma once
// Volume control: the mute pair that silences music and effects while the
// game is paused.

#include "GameCode.h"

namespace ksl {

void mute(CInstance* self, CInstance* other);
void unMute(CInstance* self, CInstance* other);

}  // namespace ksl
