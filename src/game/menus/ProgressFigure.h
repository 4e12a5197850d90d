#pragma once
// The half-size fencers of the arcade progress screen, ProgressMan (an
// opponent, facing left) and ProgressPlayer: one small state machine, whose
// differences between the two are a table.

#include "GameCode.h"

namespace ksl {

struct ProgressFigure {
    double firstState;       // requested at creation
    int32_t guardSprite;     // entering state 29
    int32_t crawlSprite;     // entering state 57; -1: unchanged
    double guardSpeed;       // images a step in state 29
    double afterFlourish;    // the state requested once state 34's animation ends
    double facing;           // 1 right, -1 left
};

extern const ProgressFigure kProgressMan, kProgressPlayer;

void ProgressFigure_Create(CInstance* self, const ProgressFigure& figure);
void ProgressFigure_Step(CInstance* self, CInstance* other, const ProgressFigure& figure);
// The sword over the figure: at the hand (x + 9 x scale, y - lift x scale)
// when held, or `sprite` at the figure's own point.
void ProgressFigure_DrawSword(CInstance* self, CInstance* other, int32_t sprite, double lift);

}  // namespace ksl
