#pragma once
// Drawing scripts and player icons.

#include "GameCode.h"

namespace ksl {

// Stores the lighting values in System.
void setLightingLightDarkAlpha(CInstance* self, CInstance* other, double light, double dark, double alpha);

}  // namespace ksl
