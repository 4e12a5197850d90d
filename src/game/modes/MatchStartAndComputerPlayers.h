#pragma once
// Match start and computer players.

#include "GameCode.h"

namespace ksl {

// Replaces the Match (and the level select) and goes to the centre room of
// System.level's stage under a StripTransition; another level shows "no
// level specified!" and asks for no room.
void startMatch(CInstance* self, CInstance* other);
// The weapon type of a fencer that (re)spawns: 1 empty hand, 2 sword.
double getSpawnWeapon(CInstance* self, CInstance* other);
// Whether the match is in one of a stage's two end rooms.
bool inVictoryLap(CInstance* self, CInstance* other);
// 2 for 1, 1 for 2, 0 for anything else, a text among it.
double otherPlayerIndex(const Value& playerIndex);
// Gives the player a brain at difficulty 0, or moves its difficulty by the
// amount; a brain pushed below 0 goes, the others stay within 0 to 1.
void addToPlayerIndexBrain(CInstance* self, CInstance* other, double playerIndex, double amount);
bool brainExistsForPlayerIndex(CInstance* self, CInstance* other, double playerIndex);
// Run by a Brain: restarts its current action.
void repeatAction(CInstance* self, CInstance* other);

}  // namespace ksl
