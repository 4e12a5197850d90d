#pragma once
// The state hash of one engine step: a 64-bit FNV-1a over the random
// generator's state, System.frame and metaFrame, every global variable, and
// every variable of every instance of the Match and the match objects, in
// the room's instance order (ids as numbers), and the Match's two input
// maps (frame keys and grid cells). Nothing clock-driven enters
// it (the frame-rate average, the date), so that runs compare equal with a
// window or without, with sound or without, at any optimisation.

#include <cstdint>

namespace sim {

uint64_t StateHash();

}  // namespace sim
