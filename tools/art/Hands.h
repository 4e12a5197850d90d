#pragma once
// Where the game puts the held sword relative to a fencer's origin, by the
// pose the body sprite shows: the hand of every frame of that body is drawn
// there, so the separately drawn sword sits in it.
//
//   hi, med, lo, crouch, raised   8 ahead at 25, 19, 12, 6 and 34 above
//   lunge-hi, lunge-med, lunge-lo 8 + the thrust offset of the frame
//                                 + 2 (high) or 1, at the stance height
//   fist                          8 + the fist offset of the frame, at 19
//   down-stairs, up-hi, up-med    10 ahead at 8; 6 ahead at 27 and 19
//   free                          wherever the figure's pose puts it

#include <string>

#include "Canvas.h"

namespace art {

bool IsHandRule(const std::string& rule);
// The hand in frame `frame` as a point from the origin (y up is negative);
// false for "free".
bool HandPlacement(const std::string& rule, int frame, Point* hand);

}  // namespace art
