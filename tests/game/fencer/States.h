#pragma once
// Names the tests of several files share: the fencer's states that have
// only a number (fencer/FencerStatesAndStances.h names the others) and the
// buttons held most.

#include "game/Level.h"

namespace gametest {

constexpr double kBackflip = 1, kBatman = 2, kBounce = 3, kFallingOver = 28, kSwordDrawnBack = 32,
                 kGroundPound = 35, kLying = 47, kSlideDownWall = 62, kStomped = 68, kStomp = 69;

constexpr Buttons kNone = {}, kLeft = {1, 0, 0, 0, 0, 0}, kRight = {0, 1, 0, 0, 0, 0};

}  // namespace gametest
