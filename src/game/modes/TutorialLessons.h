#pragma once
// The tutorial's lessons: their order, their instructions, the test that
// decides each one and steers the computer opponent, and the set-ups of the
// lessons that need one. Run by the Tutorial (self).

#include "GameCode.h"

namespace ksl {

// The move numbers of the lessons, in the order they are taught.
constexpr double kTutorialLessons[] = {7, 14, 15, 8, 3, 4, 16, 13, 17, 11, 10, 12, 18, 2, 1, 6};
constexpr double kFinalRun = 6;      // the run to the finish line
constexpr double kFirstLesson = 7;   // running; no opponent walks in during it

// Fills the map with each lesson's instruction, keyed by its move number.
void tutorialAddMoveStrings(CInstance* self, CInstance* other, double map);
// The current lesson's test, with the player's and the opponent's fencers
// (the opponent noone when there is none).
void tutorialTestLesson(CInstance* self, CInstance* other, double move, double player, double opponent);
// What the lesson needs as it begins (moves 13, 6 and 1; nothing for others).
void tutorialEnterLesson(CInstance* self, CInstance* other, double move);

}  // namespace ksl
