/*
 * Answers wins, losses, streak and last winner by reading one shared list on the System, whose
 * entries are the winners' player indices. Nothing is cached or written here, so each answer
 * follows the list as it stands at the call. Wins and losses share one counting loop, while the
 * streak and the last winner read from the list's end. The key lookup is separate and reads the
 * System's key maps.
 */
#include "modes/WinHistoryAndPlayerStatistics.h"

#include "modes/MatchStartAndComputerPlayers.h"

namespace ksl {

namespace {

Value History() { return Of(obj::System, kslVar_winningPlayerHistory); }

double Size(CInstance* self, CInstance* other, const Value& list) {
    return Call(kslFunc_ds_list_size, self, other, list).Real();
}

bool EntryIs(CInstance* self, CInstance* other, const Value& list, double i, double playerIndex) {
    Value entry = Call(kslFunc_ds_list_find_value, self, other, list, i);
    return Same(entry, Value(playerIndex));
}

// The entries equal to the player index; the size is read again at each
// step, as the record may grow under a caller.
double CountOf(CInstance* self, CInstance* other, double playerIndex) {
    Value list = History();
    double count = 0;
    for (double i = 0; i < Size(self, other, list); ++i) count += EntryIs(self, other, list, i, playerIndex);
    return count;
}

}  // namespace

double findStatValueForPlayerIndex(CInstance* self, CInstance* other, double code, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_findStatValueForPlayerIndex");
    switch (Int(code)) {
    case 1: return getPlayerWins(self, other, playerIndex);
    case 2: return getPlayerLosses(self, other, playerIndex);
    case 3: return getPlayerWinStreak(self, other, playerIndex);
    default: return 666;
    }
}

double getPlayerWins(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_getPlayerWins");
    return CountOf(self, other, playerIndex);
}

double getPlayerLosses(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_getPlayerLosses");
    // Losses are the other player's entries: with a history of 1, 2, 2, player 1 has 2 losses and
    // player 2 has 1.
    return CountOf(self, other, otherPlayerIndex(Value(playerIndex)));
}

double getPlayerWinStreak(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_getPlayerWinStreak");
    Value list = History();
    double streak = 0;
    // Walks back from the newest entry and stops at the first one that differs: for 1, 2, 2 player
    // 2 gets 2 and player 1 gets 0. An empty list starts at -1, so nothing is read.
    for (double i = Size(self, other, list) - 1; i >= 0 && EntryIs(self, other, list, i, playerIndex); --i) ++streak;
    return streak;
}

double recentWinner(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_recentWinner");
    Value list = History();
    double size = Size(self, other, list);
    // The size is tested first, since an empty list has no entry at size - 1 to turn into a
    // number.
    return size > 0 ? Call(kslFunc_ds_list_find_value, self, other, list, size - 1).Real() : 0;
}

// No script assigns customKeys: unassigned, the answer is undefined
// rather than an error.
Value getPlayerIndexKeyboardKey(CInstance* self, CInstance* other, double playerIndex, const Value& name) {
    ScriptTraceScope trace("ksl_Script_getPlayerIndexKeyboardKey");
    if (!Call(kslFunc_variable_instance_exists, self, other, obj::System, "customKeys").True()) return Value();
    Value keys = Of(obj::System, kslVar_customKeys, At(playerIndex));
    // A name the map lacks gives undefined too, so callers cannot tell it from missing customKeys.
    return Call(kslFunc_ds_map_find_value, self, other, keys, name);
}

}  // namespace ksl

KSL_SCRIPT(findStatValueForPlayerIndex)
KSL_SCRIPT(getPlayerWins)
KSL_SCRIPT(getPlayerLosses)
KSL_SCRIPT(getPlayerWinStreak)
KSL_SCRIPT(recentWinner)
KSL_SCRIPT(getPlayerIndexKeyboardKey)
