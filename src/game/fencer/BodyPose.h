#pragma once
// The body's pose: which sprite the fencer's flesh shows, at which image,
// facing which way.

#include "GameCode.h"

namespace ksl {

// The image a body sprite of `count` images shows for a position in its
// images: the remainder with the position's sign (a negative one lets the
// body animate by itself again); a sprite without images shows image 0.
double BodyImage(double position, double count);

// As the fencer: its flesh shows the sprite at the position, with the
// scale, and keeps the sword flag in has_sword. A sprite that does not
// exist is reported on the debug console and set all the same.
void pose_flesh(CInstance* self, CInstance* other, double sprite, double position, double scale, double sword);

}  // namespace ksl
