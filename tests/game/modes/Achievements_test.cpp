// Achievements, platform statistics and the ladder's time, with a stand-in
// for the platform's six built-ins, and without one (Steam not there).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Code/BuiltinArgs.h"
#include "game/BuiltinDoubles.h"
#include "game/Level.h"
#include "modes/AchievementsAndLeaderboard.h"

namespace {

using namespace gametest;
using namespace ksl;

// The platform's side: statistics, achievements and uploaded scores.
struct Platform {
    // Reading a name that was never set through operator[] creates it at 0, so a statistic needs
    // no set-up before its first read.
    std::map<std::string, double> stats;
    std::set<std::string> achievements;
    // Counts calls, not distinct names: the set above would hide a second grant of the same
    // achievement.
    int grants = 0;
    std::vector<std::pair<std::string, double>> scores;
};
Platform g_platform;

// A null name becomes the empty string, because building a std::string from a null pointer is
// undefined.
std::string Name(int argc, ScriptValue* args) {
    const char* name = Arg_GetString(argc, args, 0);
    return name ? name : "";
}
void Initialised(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(result, 1); }
void GetStat(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetReal(result, g_platform.stats[Name(argc, args)]);
}
void SetStat(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    g_platform.stats[Name(argc, args)] = Arg_GetReal(argc, args, 1);
}
void GetAchievement(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
    ScriptValue_SetReal(result, g_platform.achievements.count(Name(argc, args)) ? 1 : 0);
}
void SetAchievement(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    g_platform.achievements.insert(Name(argc, args));
    // Raised even when the insert found the name already there.
    ++g_platform.grants;
}
void UploadScore(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    g_platform.scores.emplace_back(Name(argc, args), Arg_GetReal(argc, args, 1));
}

struct Steam {
    BuiltinDoubles doubles{{{"steam_initialised", Initialised},
                            {"steam_get_stat_int", GetStat},
                            {"steam_set_stat_int", SetStat},
                            {"steam_get_achievement", GetAchievement},
                            {"steam_set_achievement", SetAchievement},
                            {"steam_upload_score", UploadScore}}};
    // g_platform outlives a test, so each one that declares a Steam starts with empty statistics,
    // grants and scores.
    Steam() { g_platform = Platform(); }
};

// A MatchStats whose players made 7 and 5 kills.
void MakeKills() {
    double stats = Builtin("instance_create", 0, 0, obj::MatchStats).Real();
    SetOf(stats, kslVar_kills, Value(7), At(1));
    SetOf(stats, kslVar_kills, Value(5), At(2));
}

TEST(Achievements, StatisticsAndAchievements) {
    Steam steam;
    InGame("", [](CInstance* self) {
        MakeKills();
        achieve(self, self, "kills");
        EXPECT_EQ(g_platform.stats["kills"], 12) << "both players' kills";
        double arcade = Builtin("instance_create", 0, 0, obj::ArcadeMode).Real();
        achieve(self, self, "kills");
        // The statistic adds up: 12 from the first call plus player 1's 7. Creating the ArcadeMode
        // instance is the only change between the two calls.
        EXPECT_EQ(g_platform.stats["kills"], 19) << "in the ladder only player 1's";

        Set(self, kslVar_level, 22);
        achieve(self, self, "playedLevel");
        EXPECT_EQ(g_platform.stats["playedClouds"], 1);
        EXPECT_EQ(g_platform.stats["playedMatch"], 1);

        // This statistic keeps a maximum, not a sum: from 9, level 5 leaves it alone and level 11
        // replaces it. The level comes from the ArcadeMode instance, not from the 22 set on self
        // above.
        g_platform.stats["beatLevel"] = 9;
        SetOf(arcade, kslVar_level, 5);
        achieve(self, self, "beatLevel");
        EXPECT_EQ(g_platform.stats["beatLevel"], 9) << "never lowered";
        SetOf(arcade, kslVar_level, 11);
        achieve(self, self, "beatLevel");
        EXPECT_EQ(g_platform.stats["beatLevel"], 11);

        achieve(self, self, "chat");
        achieve(self, self, "chat");
        EXPECT_EQ(g_platform.stats["chat"], 2);

        achieve(self, self, "comeback");
        achieve(self, self, "comeback");
        // The counter has run since the start of the test, so this also shows that none of the
        // earlier calls granted an achievement.
        EXPECT_EQ(g_platform.grants, 1) << "granted once";
        EXPECT_TRUE(g_platform.achievements.count("comeback"));
    });
}

TEST(Achievements, TheLaddersTime) {
    Steam steam;
    InGame("", [](CInstance* self) {
        double arcade = Builtin("instance_create", 0, 0, obj::ArcadeMode).Real();
        ConsoleLines console;
        // At 60 frames a second 36000 frames are 600000 ms. One frame more is 600016.67 ms, which
        // must round to 600017 where truncating would give 600016.
        for (double frames : {36000.0, 36001.0}) {
            SetOf(arcade, kslVar_framesElapsed, frames);
            saveSpeedrunScore(self, self);
        }
        using Score = std::pair<std::string, double>;
        EXPECT_EQ(g_platform.scores, (std::vector<Score>{{"singlePlayerCompletionTime", 600000},
                                                          {"singlePlayerCompletionTime", 600017}}));
        EXPECT_EQ(console.Count("scored 600000 millis"), 1);
        EXPECT_EQ(console.Count("uploaded score to steam"), 2);
    });
}

// Without Steam only the debug lines appear.
TEST(Achievements, WithoutSteamOnlyTheDebugLines) {
    InGame("", [](CInstance* self) {
        double arcade = Builtin("instance_create", 0, 0, obj::ArcadeMode).Real();
        SetOf(arcade, kslVar_framesElapsed, 60);
        ConsoleLines console;
        achieve(self, self, "chat");
        saveSpeedrunScore(self, self);
        // Comparing the whole list also rules out an upload line; 60 frames make the 1000 ms.
        EXPECT_EQ(ConsoleLines::Lines(), (std::vector<std::string>{"chat achieved", "scored 1000 millis"}));
    });
}

}  // namespace
