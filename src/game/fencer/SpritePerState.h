#pragma once
// The body's animation and the pose of each state: frameSpeedLoop moves
// the fencer's frame through the images of its body sprite; stateGraphic
// is the reference table of which sprite, image and sword each state shows.

#include "GameCode.h"

namespace ksl {

// frame += speed; true when that ran past the last image of the flesh's
// sprite: then frame steps back by the image count less one (looping) or
// holds the last image (and reports the end again at every later call).
bool frameSpeedLoop(CInstance* self, CInstance* other, double speed, bool loop);

// Sets the flesh's hasSword, then poses the flesh for the state cut toward
// zero; a state without a pose changes nothing more.
void stateGraphic(CInstance* self, CInstance* other, double state);

}  // namespace ksl
