#pragma once
// Win history and player statistics: queries over System.winningPlayerHistory,
// the winner of every finished match of the series, oldest first.

#include "GameCode.h"

namespace ksl {

// Statistic 1 wins, 2 losses, 3 win streak (the code truncated); 666 for
// any other code.
double findStatValueForPlayerIndex(CInstance* self, CInstance* other, double code, double playerIndex);
double getPlayerWins(CInstance* self, CInstance* other, double playerIndex);
// Matches the opponent won.
double getPlayerLosses(CInstance* self, CInstance* other, double playerIndex);
// Matches won in a row at the end of the record.
double getPlayerWinStreak(CInstance* self, CInstance* other, double playerIndex);
// The last winner; 0 before any match has finished.
double recentWinner(CInstance* self, CInstance* other);
// System.customKeys[playerIndex][name]; undefined while System has no
// customKeys.
Value getPlayerIndexKeyboardKey(CInstance* self, CInstance* other, double playerIndex, const Value& name);

}  // namespace ksl
