#pragma once
// The input map's debug display: for each player a strip of one-pixel rows,
// one per frame from 120 frames ago to 59 ahead, with the held buttons
// (dimmed where a row only carries an earlier entry), how far ahead entries
// exist, the length of the match's state list and a clock that turns once
// every 60 frames; and one stored frame of one player as text.

#include "GameCode.h"

namespace ksl {

// Drawn over every Match's input map, from the Match's Draw event.
void drawInputMap(CInstance* self, CInstance* other);
// The cells of the grid stored under exactly that frame, joined by spaces;
// "(none)" when nothing is stored there, "(removed?)" when the grid is gone.
Value printInputMap(CInstance* self, CInstance* other, double playerIndex, double frame);

}  // namespace ksl
