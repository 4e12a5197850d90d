#pragma once
// The tournament's bracket drawn in a rectangle: the first round along the
// bottom, each later round a band higher, an icon at every slot and elbow
// connectors up to the slot the pair's winner fills, coloured by outcome.

#include "GameCode.h"

namespace ksl {

// Runs as the Tournament: the pair to play next flashes. Leaves alpha 1.
void drawBracketsListXYWH(CInstance* self, CInstance* other, double history, double x, double y, double w, double h);
// Row `index` of the segment grid: x1, y1, x2, y2 and the type (0
// undecided, -1 lost, else the winner's colour).
void storeLineInGridXYXYTYPEINDEX(CInstance* self, CInstance* other, double grid, double x1, double y1, double x2,
                                  double y2, double type, double index);

}  // namespace ksl
