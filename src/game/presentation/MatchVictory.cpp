#include "modes/Flows.h"
#include "presentation/MatchVictory.h"

#include "match/GeneralUtilities.h"
#include "modes/AchievementsAndLeaderboard.h"
#include "zq/sessions/SessionQueriesAndSettings.h"

namespace ksl {

namespace {

constexpr double kEndSteps = 180;          // the Match ends this long after the win
constexpr double kHundredKills = 100;      // kills in one match for the achievement
constexpr double kHourOfFrames = 72000;    // an hour at 60 frames a second

void Print(CInstance* self, CInstance* other, Value line) { Call(kslFunc_show_debug_message, self, other, line); }

// Entry `player` of the Match's comeback flags.
bool CameBack(double player) {
    const Value flag = Of(obj::Match, kslVar_comeback, At(player));
    return flag.IsNumber() && True(flag.Real());
}

// Online, the winner is this machine's player: 1 on the host, 2 on the
// joining machine.
bool WinnerIsLocal(double winner) {
    const bool server = IsOf(obj::System, kslVar_server);
    return (Eq(winner, 1) && server) || (Eq(winner, 2) && !server);
}

// A comeback earns "slowPlayed" in sudden death, "comeback" otherwise; the
// arcade ladder rewards only player 1 and never in sudden death.
void ComebackAchievement(CInstance* self, CInstance* other, double flow, double winner) {
    const bool suddenDeath = IsOf(obj::Match, kslVar_sudden_death);
    const bool isPlayer = Eq(winner, 1) || Eq(winner, 2);
    bool earned = false;
    if (Eq(flow, kArcadeFlow)) {
        earned = !suddenDeath && Eq(winner, 1) && CameBack(1);
    } else if (Eq(flow, kLocalFlow)) {
        earned = (suddenDeath || isPlayer) && CameBack(winner);
    } else {
        earned = (suddenDeath || isPlayer) && CameBack(winner) && WinnerIsLocal(winner);
    }
    if (earned) achieve(self, other, suddenDeath ? "slowPlayed" : "comeback");
}

// The win counted on the level, when the winner's map holds the level.
void CountWin(CInstance* self, CInstance* other, double winner) {
    const Value wins = Of(obj::System, kslVar_wins, At(winner));
    const Value level = Of(obj::System, kslVar_level);
    if (!Call(kslFunc_ds_map_exists, self, other, wins, level).True()) return;
    const Value count = Call(kslFunc_ds_map_find_value, self, other, wins, level);
    Call(kslFunc_ds_map_replace, self, other, wins, level, count.Real() + 1);
}

}  // namespace

void showWinningPlayerIndex(CInstance* self, CInstance* other, double playerIndex) {
    ScriptTraceScope trace("ksl_Script_showWinningPlayerIndex");
    // The statistics screen's instance marks a match already won.
    if (Exists(self, other, obj::ShowMatchStats)) return;
    SetEach(self, other, obj::MatchStats, kslVar_winningPlayerIndex, playerIndex);
    Value line = getPlayerIndexString(Value(playerIndex));
    line += Value(" wins match!");
    Print(self, other, line);
    for (With w(self, other, obj::Match); w.Next();) {
        Set(self, kslVar_finished, 1);
        Set(self, kslVar_alarm, kEndSteps, At(0));
    }
    make(self, other, obj::ShowMatchStats);
    for (With w(self, other, obj::Tournament); w.Next();) {
        Set(self, kslVar_nextWinner, Get(self, kslVar_currentPlayer, At(playerIndex)));
    }
    Call(kslFunc_ds_list_add, self, other, Of(obj::System, kslVar_winningPlayerHistory), playerIndex);
    CountWin(self, other, playerIndex);
    for (auto [name, player] : {std::pair{"yellow comeback ", 1}, {"orange comeback ", 2}}) {
        Value comeback(name);
        comeback += Call(kslFunc_string, self, other, Of(obj::Match, kslVar_comeback, At(player)));
        Print(self, other, comeback);
    }

    const double flow = RealOf(obj::System, kslVar_flow);
    if (!Eq(flow, kArcadeFlow) && !Eq(flow, kLocalFlow) && !Eq(flow, kLobbyFlow)) return;
    ComebackAchievement(self, other, flow, playerIndex);
    if (zq_get_is_online(self, other)) achieve(self, other, "beatMatchmaking");
    achieve(self, other, "playedLevel");
    for (With w(self, other, obj::MatchStats); w.Next();) {
        achieve(self, other, "kills");
        const double kills = Get(self, kslVar_kills, At(1)).Real() + Get(self, kslVar_kills, At(2)).Real();
        if (Ge(kills, kHundredKills)) achieve(self, other, "hundredKillsMatch");
        if (Ge(Real(self, kslVar_frames), kHourOfFrames)) achieve(self, other, "hourLongMatch");
    }
}

}  // namespace ksl

KSL_SCRIPT(showWinningPlayerIndex)
