#pragma once
// The player queries: a player's fencer and its opponent, player indexes,
// fencers still standing, display colours, postures and the high ground.
// A target is an instance id, an object index or noone.

#include "GameCode.h"

namespace ksl {

double findManByPlayerIndex(CInstance* self, CInstance* other, double playerIndex);
// The object index of the player's fencer object when one exists, else the
// id of a new one made at (0, 0).
double findManOrMakeOne(CInstance* self, CInstance* other, const Value& playerIndex);
double findOwnerFleshByPlayerType(CInstance* self, CInstance* other, double playerIndex);
double findFleshPlayerType(CInstance* self, CInstance* other, double flesh);
double playerInstanceToPlayerIndex(CInstance* self, CInstance* other, double target);
// The other colour's object index while a fencer of it exists, else noone.
double playerGetOtherPlayer(CInstance* self, CInstance* other, double target);
bool playerIndexIsLeading(CInstance* self, CInstance* other, double playerIndex);
bool playerInFrontOfLeadingPlayer();
double playerDist(CInstance* self, CInstance* other);
// Draws a random hue for an index other than 1 and 2.
double getColorPlayerIndex(CInstance* self, CInstance* other, double playerIndex);

double howManyPlayersLeft(CInstance* self, CInstance* other);
double isOnePlayerLeft(CInstance* self, CInstance* other);

bool playerIsJumping(CInstance* self, CInstance* other, double target);
bool playerIsOnWall(CInstance* self, CInstance* other, double target);
bool playerIsCrouched(CInstance* self, CInstance* other, double target);
bool playerCheckBelow(CInstance* self, CInstance* other, double target, double dx, double dy);
bool playerHoldingHighGround(CInstance* self, CInstance* other, double fencer);
bool playerStuckInLowGround(CInstance* self, CInstance* other, double fencer);

}  // namespace ksl
