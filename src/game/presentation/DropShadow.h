#pragma once
// The stacked drop shadow of the last-screen text and the spelled letters:
// n grey copies of a text, the farthest first, each shifted down and toward
// the bottom centre of the view.

#include <functional>

#include "GameCode.h"

namespace ksl {

struct DropShadow {
    int copies;
    double firstGrey, greyStep;  // copy i is grey firstGrey + greyStep * i
    bool jitter;                 // a random quarter pixel either way per copy
};

// Draws the copies of the text at (x, y); `draw` draws it at a point.
void DrawDropShadow(CInstance* self, CInstance* other, double x, double y, const DropShadow& shadow,
                    const std::function<void(double x, double y)>& draw);

}  // namespace ksl
