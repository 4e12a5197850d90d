#pragma once
// The Match object's set-up that tests reach on their own.

#include "GameCode.h"

// Run by the Match: both players' input maps get an empty grid under each
// frame from 0 to the input delay, so that a delayed player has input for
// the match's first frames.
void Match_PrefillInputMaps(CInstance* self, CInstance* other, double delay);

// Every Match's list (flyingWeapons or pickupContainers) takes the id in,
// or lets it go (nothing when it is not there) and is sorted again; an
// instance listed there runs these from its create and destroy events.
void Match_List(CInstance* self, CInstance* other, const CompiledNameCell& list, double id);
void Match_Unlist(CInstance* self, CInstance* other, const CompiledNameCell& list, double id);
