#pragma once
// Slides along the floor (their start, the slide and getting up out of it
// with a hand on the ground), the slide down a wall, and the splits
// between two walls.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of states 61, slide (58), 59, 62 and 90.
void slideIntro(CInstance* self, CInstance* other, StateCall& call);
void slide(CInstance* self, CInstance* other, StateCall& call);
void slideCancel(CInstance* self, CInstance* other, StateCall& call);
void slideDownWall(CInstance* self, CInstance* other, StateCall& call);
void splits(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
