#pragma once
// Drawing-effect scripts.

#include "GameCode.h"

namespace ksl {

// The text in the outline colour around the point, then in the colour on it.
void drawTextXYXScaleYScaleAngleColorOutlinecolor(CInstance* self, CInstance* other, const Value& text, double x,
                                                   double y, double xscale, double yscale, double angle,
                                                   double colour, double outline);

// One dust particle at (x, y).
void makeDustAt(CInstance* self, CInstance* other, double x, double y);

// The caller's sprite as draw_self draws it, at (x, y) and turned by angle.
void draw_self_at_xyangle(CInstance* self, CInstance* other, double x, double y, double angle);

}  // namespace ksl
