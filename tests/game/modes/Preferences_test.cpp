// Preferences and player colours in a save area of the test's own:
// "prefs.txt" and "misc.ini" byte for byte, what loading applies to the
// window and display, the colour of every index, and the time text.
#include <gtest/gtest.h>

#include "Code/BuiltinArgs.h"
#include "game/BuiltinDoubles.h"
#include "game/Level.h"
#include "game/SaveArea.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "modes/Preferences.h"
#include "presentation/StringUtilities.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr const char* kDefaults = "1 \r\n1 \r\n9000 \r\n1 \r\n0 \r\n1 ";
constexpr const char* kHint = "(color name or hex, e.g. \"red\" or \"#FF4040\")";

// The display calls that loading made.
std::vector<double> g_fullscreen;
std::vector<std::pair<double, double>> g_resets;
void Fullscreen(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    g_fullscreen.push_back(Arg_GetReal(argc, args, 0));
}
void Reset(ScriptValue*, CInstance*, CInstance*, int argc, ScriptValue* args) {
    g_resets.emplace_back(Arg_GetReal(argc, args, 0), Arg_GetReal(argc, args, 1));
}

struct Display {
    BuiltinDoubles doubles{{{"window_set_fullscreen", Fullscreen}, {"display_reset", Reset}}};
    Display() {
        g_fullscreen.clear();
        g_resets.clear();
    }
};

TEST(Preferences, AnEmptySaveAreaGetsTheDefaults) {
    SaveArea area;
    Display display;
    InGame("", [](CInstance*) {
        EXPECT_EQ(GlobalReal(kslVar_miscPref_p1color), -1);
        EXPECT_EQ(GlobalReal(kslVar_miscPref_p2color), -1);
    });
    EXPECT_EQ(area.Read("prefs.txt"), kDefaults);
    std::string misc = area.Read("misc.ini");
    EXPECT_NE(misc.find("[Visual]"), std::string::npos) << misc;
    for (const char* key : {"p1color", "p2color"}) {
        EXPECT_NE(misc.find(std::string(key) + "="), std::string::npos) << key;
    }
    size_t first = misc.find(kHint);
    ASSERT_NE(first, std::string::npos) << misc;
    EXPECT_NE(misc.rfind(kHint), first) << "the hint under both keys";
    EXPECT_TRUE(g_fullscreen.empty());
    EXPECT_EQ(g_resets, (std::vector<std::pair<double, double>>{{0, 0}}));
}

// What a file holds, what loading makes of it, and what it writes back.
TEST(Preferences, LoadingAFile) {
    struct Case {
        const char* file;
        double music, sfx, detail, windowed, vsync, flashing;
        std::vector<double> fullscreen;
    } const cases[] = {
        {"2.5 \r\n1 \r\n9000 \r\n1 \r\n0 \r\n1 ", 1, 1, 9000, 1, 0, 1, {0}},
        {"0.5 \r\n0.25 \r\n9001 ", 0.5, 0.25, 9001, 1, 0, 1, {}},
        {"1 \r\n1 \r\n9000 \r\n0 \r\n1 \r\n0 ", 1, 1, 9000, 0, 1, 0, {1}},
        {"0.5\n-2\n123456\n0\n1\n0", 0.5, 0, 123456, 0, 1, 0, {1}},
        {"abc\r\n1 \r\n9000 \r\n1 \r\n0 \r\n1 ", 0, 1, 9000, 1, 0, 1, {0}},
    };
    for (const Case& c : cases) {
        SaveArea area;
        area.Write("prefs.txt", c.file);
        Display display;
        InGame("", [&](CInstance*) {
            EXPECT_EQ(SystemVar(kslVar_musicVol), c.music) << c.file;
            EXPECT_EQ(SystemVar(kslVar_sfxVol), c.sfx) << c.file;
            EXPECT_EQ(SystemVar(kslVar_detail), c.detail) << c.file;
            EXPECT_EQ(SystemVar(kslVar_windowed), c.windowed) << c.file;
            EXPECT_EQ(SystemVar(kslVar_vsync), c.vsync) << c.file;
            EXPECT_EQ(SystemVar(kslVar_flashing), c.flashing) << c.file;
        });
        EXPECT_EQ(g_fullscreen, c.fullscreen) << c.file;
        EXPECT_EQ(g_resets, (std::vector<std::pair<double, double>>{{0, c.vsync}})) << c.file;
        EXPECT_EQ(area.Read("prefs.txt"), c.file) << "loading leaves the file";
    }
}

TEST(Preferences, SavingWritesTheSixValuesButNotOnACabinet) {
    SaveArea area;
    InGame("", [&](CInstance* self) {
        Set(self, kslVar_musicVol, 0.5);
        Set(self, kslVar_sfxVol, 1.0 / 3);
        Set(self, kslVar_detail, 9002);
        savePrefs(self, self);
        EXPECT_EQ(area.Read("prefs.txt"), "0.5 \r\n0.333333 \r\n9002 \r\n1 \r\n0 \r\n1 ");
        Set(self, kslVar_arcadeCabinet, 1);
        Set(self, kslVar_musicVol, 0);
        savePrefs(self, self);
        EXPECT_EQ(area.Read("prefs.txt"), "0.5 \r\n0.333333 \r\n9002 \r\n1 \r\n0 \r\n1 ") << "a cabinet writes nothing";
    });
}

// A cabinet whose F4 is pressed leaves an existing prefs.txt as it was.
TEST(Preferences, ACabinetLeavesTheFileAlone) {
    SaveArea area;
    const char* kept = "0.5 \r\n0.5 \r\n9001 \r\n1 \r\n0 \r\n1 ";
    area.Write("prefs.txt", kept);
    gametest::Run run = RunGame("{\"frames\": 3, \"system\": {\"arcadeCabinet\": 1}, \"input\": [{\"step\": 1, \"keys\": [115]}]}");
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(area.Read("prefs.txt"), kept);
}

// The colours users write into misc.ini, in any case. A hex colour is
// quoted: an ini line's unquoted "#" starts a comment, which leaves the key
// without a value (and the hint is written under it). A "#" with other
// than three or six digits names a colour without it ("#night").
TEST(PlayerColours, ChosenInMiscIni) {
    const struct {
        const char* text;
        double colour;  // for a name: -1 for none, else the name's colour
        const char* name;
        bool hinted;
    } cases[] = {{"Red", 0, "red", false},          {"\"#ff4040\"", 0x4040FF, "", false},
                 {"\"#abc\"", 0xCCBBAA, "", false},  {"\"#12345\"", -1, "", false},
                 {"\"#night\"", 0, "night", false}, {"#ff4040", -1, "", true}};
    for (const auto& c : cases) {
        SaveArea area;
        area.Write("misc.ini", std::string("[Visual]\r\np1color=") + c.text + "\r\np2color=" + c.text + "\r\n");
        InGame("", [&](CInstance* self) {
            const double colour = *c.name ? color_find(self, self, Value(c.name)).Real() : c.colour;
            EXPECT_EQ(GlobalReal(kslVar_miscPref_p1color), colour) << c.text;
            EXPECT_EQ(GlobalReal(kslVar_miscPref_p2color), colour) << c.text;
            EXPECT_EQ(getPlayerColor(self, self, 1), colour >= 0 ? colour : 65535) << c.text;
            EXPECT_EQ(getPlayerColor(self, self, 2), colour >= 0 ? colour : 4235519) << c.text;
        });
        EXPECT_EQ(area.Read("misc.ini").find("(color") != std::string::npos, c.hinted) << c.text;
    }
}

// Online each machine shows its own fencer in its p1color: the host's is
// player 1, the joiner's player 2.
TEST(PlayerColours, OnlineTheLocalPlayerTakesTheFirstColour) {
    SaveArea area;
    area.Write("misc.ini", "[Visual]\r\np1color=purple\r\n");
    InGame("", [](CInstance* self) {
        const double purple = color_find(self, self, Value("purple")).Real();
        Set(self, kslVar_flow, 790474);
        Set(self, kslVar_server, 1);
        EXPECT_EQ(getPlayerColor(self, self, 1), purple);
        EXPECT_EQ(getPlayerColor(self, self, 2), 4235519);
        Set(self, kslVar_server, 0);
        EXPECT_EQ(getPlayerColor(self, self, 1), 65535);
        EXPECT_EQ(getPlayerColor(self, self, 2), purple);
        Set(self, kslVar_flow, 4);
        EXPECT_EQ(getPlayerColor(self, self, 1), purple);
    });
}

TEST(PlayerColours, FixedColoursAndBadIndexes) {
    SaveArea area;
    InGame("", [](CInstance* self) {
        const double fixed[] = {0, 65535, 4235519, 62642, 9895680, 16045056, 4658687, 16738045, 16737894, 16777215};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(getPlayerColor(self, self, i), fixed[i]) << i;
        EXPECT_EQ(getPlayerColor(self, self, 1.7), 65535) << "truncated";
        ConsoleLines console;
        EXPECT_EQ(getPlayerColor(self, self, 11), 0);
        EXPECT_EQ(console.Count("System no such color! 11"), 1);
    });
}

// The ladder's opponent takes its personality's colour, the rainbow
// without one, and player 2's chosen colour over all.
TEST(PlayerColours, TheLaddersOpponent) {
    for (bool chosen : {false, true}) {
        SaveArea area;
        if (chosen) area.Write("misc.ini", "[Visual]\r\np2color=lime\r\n");
        InGame("", [&](CInstance* self) {
            Set(self, kslVar_flashing, 0);
            double arcade = Builtin("instance_create", 0, 0, obj::ArcadeMode).Real();
            Value personalities = Builtin("ds_map_create");
            Builtin("ds_map_add", personalities, 1, 5);  // aiCharNoDiveKick
            Builtin("ds_map_add", personalities, 2, 3);  // aiCharJumpy
            SetOf(arcade, kslVar_personalityMap, personalities);
            const double rainbow = getPlayerColor(self, self, 10);
            const double lime = color_find(self, self, Value("lime")).Real();
            for (auto [level, colour] : {std::pair{1.0, 4235519.0}, {2.0, rainbow}, {3.0, rainbow}}) {
                SetOf(arcade, kslVar_level, level);
                EXPECT_EQ(getPlayerColor(self, self, 123456), chosen ? lime : colour) << "rung " << level;
            }
        });
    }
}

// The rainbow: the same within a frame and place without flashing; with
// flashing, two numbers of the shared generator per call.
TEST(PlayerColours, TheRainbow) {
    SaveArea area;
    InGame("", [](CInstance* self) {
        Set(self, kslVar_flashing, 0);
        Set(self, kslVar_frame, 100);
        const double once = getPlayerColor(self, self, 10);
        EXPECT_EQ(getPlayerColor(self, self, 10), once);
        EXPECT_EQ(once, Builtin("make_color_hsv", Real(self, kslVar_x) + Real(self, kslVar_y) + 50, 255, 255).Real());
        Set(self, kslVar_flashing, 1);
        Builtin("random_set_seed", 5);
        getPlayerColor(self, self, 10);
        const double next = Builtin("random", 1000).Real();
        Builtin("random_set_seed", 5);
        Builtin("random", 1);
        Builtin("random", 1);
        EXPECT_EQ(Builtin("random", 1000).Real(), next);
    });
}

TEST(TimeText, FramesAndMilliseconds) {
    InGame("", [](CInstance* self) {
        const struct {
            double time;
            bool millis;
            const char* text;
        } cases[] = {{3900, false, "01:05"}, {216000, false, "1:00:00"}, {0, false, "00:00"},
                     {59, false, "00:00"},   {1000, true, "00:01"},      {223199, false, "1:01:59"}};
        for (const auto& c : cases) EXPECT_STREQ(getTime(self, self, c.time, c.millis).Text(), c.text) << c.time;
    });
}

}  // namespace
