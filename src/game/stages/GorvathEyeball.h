#pragma once
// The worm's eye, for the parts drawn with it.

#include "GameCode.h"

// The eyelid's frame for that eye's lid position; the eyebrow takes the
// same. Fully open (1) gives the frame past the last, which drawing wraps
// to the first.
double GorvathEyelidFrame(CInstance* self, CInstance* other, double eyeball);
