#pragma once
// The dark smoke and rising embers that the mines' smokers and the
// champion's pyre both burn: two particle types made into the object's
// `smoke` and `ember` variables (released with ReleaseParticles).
#include "GameCode.h"

void makeSmokeAndEmbers(CInstance* self, CInstance* other);
