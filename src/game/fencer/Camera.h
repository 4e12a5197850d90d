#pragma once
// The camera: reading and moving the current view, and fencers that fall
// out of it.

#include "GameCode.h"

namespace ksl {

// The centre of the current view (of the room without views).
double cameraCenterX(CInstance* self, CInstance* other);
double cameraCenterY(CInstance* self, CInstance* other);
// The width of the current view in room pixels.
double screenWidth(CInstance* self, CInstance* other);
// Puts the current view's left edge at x minus half its width.
void setCameraCenterX(CInstance* self, CInstance* other, double x);
void checkFellOffCamera(CInstance* self, CInstance* other);

}  // namespace ksl
