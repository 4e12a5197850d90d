/*
 * Turns a named game event into a Steam statistic or achievement, and an arcade run's frame count
 * into a leaderboard time. achieve prints its debug line first and stops there when Steam is not
 * up; otherwise it compares the name with the known statistics in turn and treats one that matches
 * none as an achievement. Counters go through Raise, which reads the stored value and writes back
 * the sum. Level, kills and frames are read from the System, ArcadeMode and MatchStats objects, so
 * these must still hold the match's or run's values at the call.
 */
#include "modes/AchievementsAndLeaderboard.h"
#include "stages/Levels.h"

#include <cmath>
#include <cstring>

namespace ksl {

namespace {

// The stage statistic of each level; other levels name none.
struct Stage {
    int level;
    const char* statistic;
};
constexpr Stage kStages[] = {{kCastle, "playedCastle"}, {kMines, "playedMines"}, {kSky, "playedClouds"}, {kWilds, "playedWilds"}};

// A name that is not a string matches nothing, so achieve hands it to the achievement branch.
bool NameIs(const Value& name, const char* text) { return name.IsString() && std::strcmp(name.Text(), text) == 0; }

// Without Steam (the game names no application id, or no client runs)
// steam_initialised answers 0 and the other Steam built-ins their failure
// values.
bool SteamUp(CInstance* self, CInstance* other) {
    return CallIfPresent(kslFunc_steam_initialised, self, other).True();
}

double Stat(CInstance* self, CInstance* other, const Value& name) {
    return CallIfPresent(kslFunc_steam_get_stat_int, self, other, name).Real();
}

void SetStat(CInstance* self, CInstance* other, const Value& name, double value) {
    CallIfPresent(kslFunc_steam_set_stat_int, self, other, name, value);
}

void Raise(CInstance* self, CInstance* other, const Value& name, double by) {
    SetStat(self, other, name, Stat(self, other, name) + by);
}

const char* StageStatistic() {
    const int level = Int(RealOf(obj::System, kslVar_level));
    for (const Stage& s : kStages) {
        if (s.level == level) return s.statistic;
    }
    return "";
}

}  // namespace

void achieve(CInstance* self, CInstance* other, const Value& name) {
    ScriptTraceScope trace("ksl_Script_achieve");
    Value line = Call(kslFunc_string, self, other, name);
    line += Value(" achieved");
    Call(kslFunc_show_debug_message, self, other, line);
    if (!SteamUp(self, other)) return;
    if (NameIs(name, "chat") || NameIs(name, "beatMatchmaking")) {
        Raise(self, other, name, 1);
    } else if (NameIs(name, "playedLevel")) {
        Raise(self, other, StageStatistic(), 1);
        Raise(self, other, "playedMatch", 1);
    } else if (NameIs(name, "beatLevel")) {
        for (With w(self, other, obj::ArcadeMode); w.Next();) {
            // The statistic keeps the highest rung: with 5 stored, rung 3 writes 5 again and rung
            // 7 writes 7. Inside the loop self is the ArcadeMode, so without a run nothing is
            // written.
            SetStat(self, other, "beatLevel", std::fmax(Stat(self, other, "beatLevel"), Real(self, kslVar_level)));
        }
    } else if (NameIs(name, "kills")) {
        // In the arcade ladder only the human player 1's kills count.
        const bool arcade = Exists(self, other, obj::ArcadeMode);
        for (With w(self, other, obj::MatchStats); w.Next();) {
            // With 4 and 3 kills the statistic rises by 7 in a versus match and by 4 in the
            // ladder.
            double kills = Get(self, kslVar_kills, At(1)).Real();
            if (!arcade) kills += Get(self, kslVar_kills, At(2)).Real();
            Raise(self, other, "kills", kills);
        }
    } else if (!CallIfPresent(kslFunc_steam_get_achievement, self, other, name).True()) {
        CallIfPresent(kslFunc_steam_set_achievement, self, other, name);
    }
}

void saveSpeedrunScore(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_saveSpeedrunScore");
    // At 60 frames a second and rounded up, 3601 frames give 60017.
    const double ms = std::ceil(RealOf(obj::ArcadeMode, kslVar_framesElapsed) / 60 * 1000);
    Value line("scored ");
    line += Call(kslFunc_string, self, other, ms);
    line += Value(" millis");
    Call(kslFunc_show_debug_message, self, other, line);
    if (!SteamUp(self, other)) return;
    CallIfPresent(kslFunc_steam_upload_score, self, other, "singlePlayerCompletionTime", ms);
    Call(kslFunc_show_debug_message, self, other, "uploaded score to steam");
}

}  // namespace ksl

KSL_SCRIPT(achieve)
KSL_SCRIPT(saveSpeedrunScore)
