#pragma once
// The challenge mode's scripts: the match code reports moves and deaths,
// the ChallengeMode in the room scores them.

#include "GameCode.h"

namespace ksl {

// The moves the match code reports, by number.
enum ChallengeMove { kMoveLunge, kMoveSnap, kMoveKick, kMovePunch, kMoveSweep, kMoveGuard, kMoveParry, kMoveThrow,
                     kMoveDodge };

// The fencer of the player died: its run ends, or the computer grows stronger.
void challengeModeResetPointsForPlayer(CInstance* self, CInstance* other, double playerIndex);
// The player completed a challenge move at the point.
void challengeMode_move_completed(CInstance* self, CInstance* other, double playerIndex, double move, double x,
                                  double y);
// The sound of a scored move, at the listener.
void challengeModePlaySoundForAction(CInstance* self, CInstance* other, double move);
// A move's label; "?" for a number that names none.
Value waitingRoomGetPointString(CInstance* self, CInstance* other, double move);

}  // namespace ksl
