#pragma once
// What the two colour children of Man add, one table row per colour.

#include "GameCode.h"

struct PlayerFencerColour {
    double playerIndex;
    double blend;  // the hit box's colour, 0xBBGGRR
    bool facesLeft;
    const CompiledNameCell* matchVariable;  // the Match's name for this fencer
    int32_t heldWeapon;
};

extern const PlayerFencerColour kYellowFencer;
extern const PlayerFencerColour kOrangeFencer;

void PlayerFencer_Create(CInstance* self, CInstance* other, const PlayerFencerColour& colour);
void PlayerFencer_Destroy(CInstance* self, CInstance* other, const PlayerFencerColour& colour);
