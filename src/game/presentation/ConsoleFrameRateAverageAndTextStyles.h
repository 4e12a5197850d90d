#pragma once
// The frame-rate average of the System and the text styles.

#include "GameCode.h"

namespace ksl {

// On the calling instance (the System): the averaging window.
void init_fpsAvg(CInstance* self, CInstance* other);
void reset_fpsAvgTimer(CInstance* self, CInstance* other);
void update_fpsAvg(CInstance* self, CInstance* other);

// Default alignment, white, opaque.
void drawSetNormal(CInstance* self, CInstance* other);
void drawSetHV(CInstance* self, CInstance* other, double horizontal, double vertical);
void consoleStyle(CInstance* self, CInstance* other);

}  // namespace ksl
