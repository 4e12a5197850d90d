/*
 * Builds a knock-out bracket in GameMaker lists and advances it one result at a time.
 * bracketHistory holds one list per round, while currentBracket and bracketPosition mark the pair
 * whose entrants are in currentPlayer. tournamentInitPlayers must run first; after that, each
 * tournament_match_winner moves an entrant up, seats the next pair and lets byesLoseMatch settle
 * it if it contains a bye. The lists stay allocated until tournamentFree, after which the bracket
 * must not be used.
 */
#include "modes/TournamentBracket.h"

#include <cmath>

#include "match/ListAndGridUtilities.h"

namespace ksl {

namespace {

double NewList(CInstance* self, CInstance* other) { return Call(kslFunc_ds_list_create, self, other).Real(); }
void BracketDebug(CInstance* self, CInstance* other, const Value& line) {
    Call(kslFunc_show_debug_message, self, other, line);
}

// The round after this one in its history; after the last, the first.
double RoundAfter(CInstance* self, CInstance* other, double history, double round) {
    return ds_list_next_value(self, other, history, round).Real();
}

// The pair at bracketPosition of the current round plays next.
void SeatCurrentPair(CInstance* self, CInstance* other) {
    const double round = Real(self, kslVar_currentBracket), at = Real(self, kslVar_bracketPosition);
    Set(self, kslVar_currentPlayer, listValue(self, other, round, at), At(1));
    Set(self, kslVar_currentPlayer, listValue(self, other, round, at + 1), At(2));
}

}  // namespace

void tournamentInitPlayers(CInstance* self, CInstance* other, double count) {
    ScriptTraceScope trace("ksl_Script_tournamentInitPlayers");
    // The smallest power of two that holds everyone, so that the rounds halve evenly: 5 entrants
    // give 8, and 8 stay 8.
    double size = 1;
    while (Lt(size, count)) size *= 2;

    const double seeding = NewList(self, other);
    Set(self, kslVar_seeding, seeding);
    for (double i = 0; Lt(i, size); ++i) Call(kslFunc_ds_list_add, self, other, seeding, i);
    const double byes = NewList(self, other);
    Set(self, kslVar_byes, byes);
    // The byes are the highest numbers: 5 entrants in 8 slots make 7, 6 and 5 byes.
    for (double i = 0; Lt(i, size - count); ++i) Call(kslFunc_ds_list_add, self, other, byes, size - 1 - i);

    // The byes take the second slot of the last pairs, so each meets a real
    // entrant; both groups come in random order.
    const double byeList = NewList(self, other), entrantList = NewList(self, other);
    for (double i = 0; Lt(i, listSize(self, other, seeding)); ++i) {
        const bool bye = !Eq(listIndex(self, other, byes, i), -1);
        Call(kslFunc_ds_list_add, self, other, bye ? byeList : entrantList, i);
    }
    Call(kslFunc_ds_list_shuffle, self, other, entrantList);
    Call(kslFunc_ds_list_shuffle, self, other, byeList);
    for (double i = 0; Lt(i, size); ++i) {
        // Slots are filled from the last one backwards, so an even i lands on the second slot of a
        // pair. With 5 entrants in 8 slots, slots 7, 5 and 3 get the byes and the other five get
        // entrants. There are fewer byes than pairs, so no pair gets two.
        const bool takeBye = Eq(Mod(i, 2), 0) && Gt(listSize(self, other, byeList), 0);
        const double from = takeBye ? byeList : entrantList;
        Call(kslFunc_ds_list_replace, self, other, seeding, size - 1 - i, listValue(self, other, from, 0));
        Call(kslFunc_ds_list_delete, self, other, from, 0);
    }
    Call(kslFunc_ds_list_destroy, self, other, byeList);
    Call(kslFunc_ds_list_destroy, self, other, entrantList);

    const double history = NewList(self, other);
    Set(self, kslVar_bracketHistory, history);
    // For 8 slots this makes lists of 8, 4, 2 and 1, the last one for the champion; -1 marks a
    // slot not yet decided.
    for (double slots = size; Ge(slots, 1); slots /= 2) {
        const double round = NewList(self, other);
        for (double i = 0; Lt(i, slots); ++i) Call(kslFunc_ds_list_add, self, other, round, -1);
        Call(kslFunc_ds_list_add, self, other, history, round);
    }
    const Value first = listValue(self, other, history, 0);
    Set(self, kslVar_currentBracket, first);
    // The contents are copied, so seeding and the first round remain separate lists and
    // tournamentFree has to destroy both.
    Call(kslFunc_ds_list_copy, self, other, first, seeding);
    Set(self, kslVar_bracketPosition, 0);
    SeatCurrentPair(self, other);
    byesLoseMatch(self, other, first.Real());
}

void tournament_match_winner(CInstance* self, CInstance* other, const Value& winner) {
    ScriptTraceScope trace("ksl_Script_tournament_match_winner");
    // Looked up before the winner moves, since currentBracket may change below; the loser serves
    // only the debug line.
    const Value loser = tournamentFindOtherPlayer(self, other, winner);
    Value line("player ");
    line += Call(kslFunc_string, self, other, winner);
    line += Value(" beats player ");
    line += Call(kslFunc_string, self, other, loser);
    BracketDebug(self, other, line);
    // -1 stands for an empty slot and not for an entrant, so it must not advance.
    if (NumberIs(winner, -1)) return;

    for (With w(self, other, obj::Tournament); w.Next();) {
        tournamentSendPlayerToNextRound(self, other, winner);
        const double next =
            RoundAfter(self, other, Real(self, kslVar_bracketHistory), Real(self, kslVar_currentBracket));
        // Pairs are played in order, so an undecided slot of the next round
        // is never its slot 0.
        if (Gt(tournamentFindFirstFreeSlotInBracket(self, other, next), 0.5)) {
            Add(self, kslVar_bracketPosition, 2);
        } else {
            // The search gave -1, so the next round is full; play moves to it and starts at its
            // first pair.
            Set(self, kslVar_currentBracket, next);
            Set(self, kslVar_bracketPosition, 0);
        }
        // On the one-slot champion list the second player is undefined.
        SeatCurrentPair(self, other);
    }
    // Then the caller's own bracket: the Tournament's.
    byesLoseMatch(self, other, Real(self, kslVar_currentBracket));
}

// Decides the seated pair without a match when one side is a bye. This and tournament_match_winner
// call each other: each win seats the next pair, so a run of byes is settled in one go, ending at
// a pair without a bye or at the champion.
void byesLoseMatch(CInstance* self, CInstance* other, double round) {
    ScriptTraceScope trace("ksl_Script_byesLoseMatch");
    const Value first = Get(self, kslVar_currentPlayer, At(1));
    const Value second = Get(self, kslVar_currentPlayer, At(2));
    const double next = RoundAfter(self, other, tournamentFindBracketHistory(self, other, round), round);
    // Taken before anything moves: an entrant already in the next round is
    // never moved again, so a finished bracket stays as it is.
    const double firstAt = listIndex(self, other, next, first), secondAt = listIndex(self, other, next, second);
    const double byes = Real(self, kslVar_byes);
    // Both tests use values read before the first call, because that call may already have seated
    // another pair.
    if (Eq(firstAt, -1) && !Eq(listIndex(self, other, byes, first), -1)) tournament_match_winner(self, other, second);
    if (Eq(secondAt, -1) && !Eq(listIndex(self, other, byes, second), -1)) tournament_match_winner(self, other, first);
}

void tournamentSendPlayerToNextRound(CInstance* self, CInstance* other, const Value& entrant) {
    ScriptTraceScope trace("ksl_Script_tournamentSendPlayerToNextRound");
    const double round = Real(self, kslVar_currentBracket);
    const double at = listIndex(self, other, round, entrant);
    const double next = RoundAfter(self, other, Real(self, kslVar_bracketHistory), round);
    // Slots 4 and 5 both feed slot 2, so whichever of a pair wins lands in the same place.
    Call(kslFunc_ds_list_replace, self, other, next, std::floor(at / 2), entrant);
}

Value tournamentFindOtherPlayer(CInstance* self, CInstance* other, const Value& entrant) {
    ScriptTraceScope trace("ksl_Script_tournamentFindOtherPlayer");
    for (With w(self, other, obj::Tournament); w.Next();) {
        const double round = Real(self, kslVar_currentBracket);
        const double at = listIndex(self, other, round, entrant);
        // Not in the round: slot -2, which reads as undefined.
        const double partner = Eq(Mod(at, 2), 0) ? at + 1 : at - 1;
        return listValue(self, other, round, partner);
    }
    return Value(-1);
}

double tournamentFindFirstFreeSlotInBracket(CInstance* self, CInstance* other, double round) {
    ScriptTraceScope trace("ksl_Script_tournamentFindFirstFreeSlotInBracket");
    for (double i = 0; Lt(i, listSize(self, other, round)); ++i) {
        if (NumberIs(listValue(self, other, round, i), -1)) return i;
    }
    BracketDebug(self, other, "no slots found");
    return -1;
}

double tournamentFindBracketHistory(CInstance* self, CInstance* other, double round) {
    ScriptTraceScope trace("ksl_Script_tournamentFindBracketHistory");
    const double history = Real(self, kslVar_bracketHistory);
    // Rounds are matched by list id within self's own history, so self must be an instance that
    // holds a bracket.
    if (!Eq(listIndex(self, other, history, round), -1)) return history;
    BracketDebug(self, other, "bracket history not found");
    return -1;
}

void tournamentFree(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_tournamentFree");
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_seeding));
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_byes));
    const double history = Real(self, kslVar_bracketHistory);
    // The history holds only the ids of the round lists, so they must be destroyed before the list
    // that names them. currentBracket is one of these ids and needs no destroying of its own.
    for (double i = 0; Lt(i, listSize(self, other, history)); ++i) {
        Call(kslFunc_ds_list_destroy, self, other, listValue(self, other, history, i));
    }
    Call(kslFunc_ds_list_destroy, self, other, history);
}

}  // namespace ksl

KSL_SCRIPT(tournamentInitPlayers)
KSL_SCRIPT(tournament_match_winner)
KSL_SCRIPT(byesLoseMatch)
KSL_SCRIPT(tournamentSendPlayerToNextRound)
KSL_SCRIPT(tournamentFindOtherPlayer)
KSL_SCRIPT(tournamentFindFirstFreeSlotInBracket)
KSL_SCRIPT(tournamentFindBracketHistory)
KSL_SCRIPT(tournamentFree)
