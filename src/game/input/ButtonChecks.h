#pragma once
// The per-frame input map's readers: whether a player's button is held or
// went down in the current frame (System.frame), answered from the Match's
// inputMap only; the facing-relative buttons 8 and 9 follow the asking
// fencer's facingXScale.

#include "GameCode.h"

namespace ksl {

// The one reader: a held button (pressedOnly false) in any of the frames
// F - offset .. F, or a press (0 to 1) within F - offset + 1 .. F.
bool checkButton(CInstance* self, CInstance* other, double playerIndex, double button, double frameOffset,
                 bool pressedOnly);
bool checkPlayerIndexButtonDown(CInstance* self, CInstance* other, double playerIndex, double button);
bool checkPlayerIndexButtonPressed(CInstance* self, CInstance* other, double playerIndex, double button);
bool checkGlobalButtonPressed(CInstance* self, CInstance* other, double button);
// Combo 0, the throw: up and attack each pressed within the last 4 frames.
bool checkPlayerIndexCombo(CInstance* self, CInstance* other, double playerIndex, double combo);
// The grid of the latest entry before the current frame (frame 0 not
// searched), -1 when none.
double findLastInput(CInstance* self, CInstance* other, double playerIndex);
// Destroys the player's map with its grids.
void destroyInputMap(CInstance* self, CInstance* other, double playerIndex);

}  // namespace ksl
