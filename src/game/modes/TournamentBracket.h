#pragma once
// The tournament's knock-out bracket, kept in the Tournament's variables:
// `bracketHistory` lists the rounds (F, F / 2 ... 1 slots, F the next power
// of two from the number of entrants), a slot holds an entrant (from 0) or
// -1 while undecided, and pair k of a round (slots 2k, 2k + 1) sends its
// winner to slot k of the next. Entrants from `playerCount` up are byes,
// which lose their pair without a match. Every script but
// tournamentFindOtherPlayer runs as the Tournament.

#include "GameCode.h"

namespace ksl {

// Seeds a new bracket for n entrants (byes in the second slot of the last
// pairs, everyone shuffled by the shared generator) and settles the bye
// pairs at its start.
void tournamentInitPlayers(CInstance* self, CInstance* other, double count);
// Moves the winner of the current pair up and goes on to the next pair,
// settling bye pairs on the way; -1 changes nothing.
void tournament_match_winner(CInstance* self, CInstance* other, const Value& winner);
// Lets the current pair's real entrant win when the other is a bye.
void byesLoseMatch(CInstance* self, CInstance* other, double round);
void tournamentSendPlayerToNextRound(CInstance* self, CInstance* other, const Value& entrant);
// The entrant's partner in the current round (undefined for one not in
// it); -1 without a Tournament.
Value tournamentFindOtherPlayer(CInstance* self, CInstance* other, const Value& entrant);
// The first undecided slot, -1 when the round is full.
double tournamentFindFirstFreeSlotInBracket(CInstance* self, CInstance* other, double round);
// bracketHistory when the round is one of its lists, else -1.
double tournamentFindBracketHistory(CInstance* self, CInstance* other, double round);
void tournamentFree(CInstance* self, CInstance* other);

}  // namespace ksl
