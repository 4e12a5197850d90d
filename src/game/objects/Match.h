#pragma once
// The Match object's set-up that tests reach on their own.

#include "GameCode.h"

// Run by the Match: both players' input maps get an empty grid under each
// frame from 0 to the input delay, so that a delayed player has input for
// the match's first frames.
void Match_PrefillInputMaps(CInstance* self, CInstance* other, double delay);
