// The System controller: its start-up state, the frame driver's fade and
// chat limit, room starts, and its keys.
#include <gtest/gtest.h>

#include <cstring>

#include "Graphics/Graphics_Window.h"
#include "Graphics_API/NullDevice.h"
#include "IO/IO_Builtins.h"
#include "Room/Room_Main.h"
#include "game/GameRun.h"
#include "game/SaveArea.h"
#include "game/SurfacePixels.h"
#include "match/GeneralUtilities.h"
#include "modes/CabinetCoinsAndEarnings.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DrawingEffectScripts.h"
#include "support/WindowChoice.h"

namespace {

using gametest::RunGame;
using gametest::SystemVar;
using namespace ksl;

double MapValue(CInstance* self, const Value& map, double key) {
    return Call(kslFunc_ds_map_find_value, self, self, map, key).Real();
}

// A start without a scenario room: __Setup made the controllers and the
// game moved on to rLogos, set up as a desktop game without Steam.
TEST(SystemStart, ReachesTheLogosRoomWithTheGamesStartingState) {
    gametest::SaveArea area;
    bool checked = false;
    gametest::Run run = RunGame("{\"frames\": 1}", [&] {
        checked = true;
        CInstance* system = gametest::System();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(CurrentRoomIndex, rm::rLogos);
        EXPECT_EQ(SystemVar(kslVar_frame), 0);
        EXPECT_EQ(SystemVar(kslVar_flow), 4);
        EXPECT_EQ(SystemVar(kslVar_level), 20);
        EXPECT_EQ(SystemVar(kslVar_throws), 1);
        EXPECT_EQ(SystemVar(kslVar_divekicks), 1);
        for (const CompiledNameCell* off :
             {&kslVar_noSwords, &kslVar_lowGravity, &kslVar_suddenDeathOnly, &kslVar_throwsOnly, &kslVar_babyMode,
              &kslVar_skippyMode, &kslVar_turboMode, &kslVar_slowMode, &kslVar_spineSwords,
              &kslVar_boomerangSwords, &kslVar_trails}) {
            EXPECT_EQ(SystemVar(*off), 0) << off->name;
        }
        for (int32_t companion : {obj::SteamNetworkingTest, obj::Ear, obj::BackgroundObject, obj::Particles,
                                  obj::PlayerOutlines, obj::zq, obj::InputForPlayer1, obj::InputForPlayer2}) {
            EXPECT_NE(gametest::First(companion), nullptr) << companion;
        }
        for (int player = 1; player <= 2; ++player) {
            Value wins = Get(system, kslVar_wins, At(player));
            EXPECT_EQ(gametest::Builtin("ds_map_size", wins).Real(), 4);
            for (int level = 20; level <= 23; ++level) EXPECT_EQ(MapValue(system, wins, level), 0);
        }
        Value database = Get(system, kslVar_database);
        EXPECT_EQ(gametest::Builtin("ds_map_size", database).Real(), 16);
        EXPECT_EQ(GlobalReal(kslVar_RELEASE_MODE), 4);
        EXPECT_EQ(GlobalReal(kslVar_roomCode), -1);
        EXPECT_EQ(GlobalReal(kslVar_nextSoundVolume), 1);
        EXPECT_EQ(SystemVar(kslVar_lightAmount), 140);
        EXPECT_DOUBLE_EQ(SystemVar(kslVar_darknessAlpha), 0.15) << "the room start's lighting";
        // The Steam wrapper is built in; with no broker to reach it loads
        // but does not initialise.
        EXPECT_STREQ(Window_GetCaption(), "Gorvath (2017-09-19 04:10) Extension failed to initialize.");
    });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(checked);
    EXPECT_EQ(area.Read("prefs.txt"), "1 \r\n1 \r\n9000 \r\n1 \r\n0 \r\n1 ") << "the preferences' defaults";
}

// Without a match the frame counter runs once per unpaused step.
TEST(SystemFrame, WithoutAMatchFrameCountsEveryStep) {
    gametest::Run run = RunGame("{\"frames\": 12}");
    ASSERT_EQ(run.steps.size(), 12u);
    for (size_t i = 0; i < run.steps.size(); ++i) EXPECT_EQ(run.steps[i].frame, i + 1.0);
}

// The black cover fades by a tenth per unpaused step: still drawn (0.1)
// after 9 steps, gone after 10.
TEST(SystemFrame, TheRoomFadesInOverTenSteps) {
    std::vector<double> aperture;
    RunGame("{\"frames\": 11}", {}, [&](const sim::SimStep&) { aperture.push_back(SystemVar(kslVar_aperture)); });
    ASSERT_EQ(aperture.size(), 11u);
    EXPECT_NEAR(aperture[8], 0.1, 1e-9);
    EXPECT_TRUE(Gt(aperture[8], 0)) << "drawn";
    EXPECT_FALSE(Gt(aperture[9], 0)) << "within the tolerance of 0: not drawn";
    EXPECT_LT(aperture[10], aperture[9]) << "keeps falling without effect";
}

// While typing, the end step cuts keyboard_string to 22 characters.
TEST(SystemFrame, AChatLineIsKeptTo22Characters) {
    RunGame("{\"frames\": 1, \"system\": {\"typing\": 1}}",
            [] { Set(gametest::System(), kslVar_keyboard_string, "123456789012345678901234567890"); },
            [](const sim::SimStep&) {
                EXPECT_STREQ(Get(gametest::System(), kslVar_keyboard_string).Text(), "1234567890123456789012");
            });
}

// Enter ends the chat line: a line with text goes to the older layer's chat
// (empty) and is cleared; an empty line, or one that is only "#", just ends
// typing.
TEST(SystemKeys, EnterEndsTheChatLine) {
    struct Case {
        const char* typed;
        const char* left;
    } const cases[] = {{"hello", ""}, {"", ""}, {"#", "#"}};
    for (const Case& c : cases) {
        RunGame(
            "{\"frames\": 2, \"system\": {\"typing\": 1}, \"input\": [{\"step\": 1, \"keys\": [13]}]}",
            [&] { Set(gametest::System(), kslVar_keyboard_string, c.typed); },
            [&](const sim::SimStep& s) {
                if (s.step != 1) return;
                EXPECT_EQ(SystemVar(kslVar_typing), 0) << c.typed;
                EXPECT_STREQ(Get(gametest::System(), kslVar_keyboard_string).Text(), c.left) << c.typed;
            });
    }
}

// Outside debug mode the debug keys do nothing.
TEST(SystemKeys, DebugKeysNeedDebugMode) {
    RunGame("{\"frames\": 2, \"input\": [{\"step\": 1, \"keys\": [113, 114, 122, 84]}]}", {},
            [](const sim::SimStep&) {
                for (const CompiledNameCell* var :
                     {&kslVar_showInputs, &kslVar_SHOWSTATES, &kslVar_SHOWLAYERS, &kslVar_typing}) {
                    EXPECT_EQ(SystemVar(*var), 0) << var->name;
                }
            });
}

// Escape in rMacTest ends the game; elsewhere it does not.
TEST(SystemKeys, EscapeEndsTheGameInTheMacTestRoom) {
    const char* const escape = "\"frames\": 20, \"input\": [{\"step\": 3, \"keys\": [27]}]}";
    gametest::Run test = RunGame(std::string("{\"room\": \"rMacTest\", ") + escape);
    EXPECT_EQ(test.code, 0) << test.error;
    EXPECT_EQ(test.steps.size(), 4u) << "the step of the key press is the last";
    gametest::Run logos = RunGame(std::string("{\"room\": \"rLogos\", ") + escape);
    EXPECT_EQ(logos.steps.size(), 20u);
}

}  // namespace

namespace {

// F4 in a window toggles full screen and saves the preferences, whose
// `windowed` stays as it was.
TEST(SystemWindow, F4TogglesFullScreenAndSavesThePreferences) {
    gametest::SaveArea area;
    std::vector<bool> fullscreen;
    std::vector<bool> saved;  // prefs.txt written in each step (removed after it)
    sim::SimOptions options;
    options.window = WindowGiven();
    options.afterStep = [&](const sim::SimStep& s) {
        fullscreen.push_back(Window_GetFullscreen());
        saved.push_back(area.Exists("prefs.txt"));
        if (s.step < 3) area.Remove("prefs.txt");
    };
    std::string error;
    int code = sim::Sim_Run(sim::Scenario_Parse("f4", "{\"frames\": 4, \"input\": [{\"step\": 1, \"keys\": [115]}, "
                                                      "{\"step\": 2}, {\"step\": 3, \"keys\": [115]}]}"),
                            options, &error);
    ASSERT_EQ(code, 0) << error;
    EXPECT_EQ(fullscreen, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(saved, (std::vector<bool>{true, true, false, true})) << "written at start and at each F4";
    EXPECT_EQ(area.Read("prefs.txt"), "1 \r\n1 \r\n9000 \r\n1 \r\n0 \r\n1 ") << "windowed stays 1";
}

// The pixels' box below y 150 (the prompt's part of the title screen).
std::vector<int> PromptBox(const gametest::Pixels& gui) {
    gametest::Pixels band = gui;
    for (size_t i = 0; i < static_cast<size_t>(150 * gui.width) && i < band.p.size(); ++i) band.p[i] = 0;
    return band.Box([](uint32_t c) { return gametest::Pixels::Alpha(c) > 0; });
}

// The prompt drawn as the title screen draws it, in a font, on a surface of
// the GUI's size.
std::vector<int> PromptBoxIn(CInstance* self, double font) {
    double surface = gametest::Builtin("surface_create", 320, 200).Real();
    gametest::Builtin("surface_set_target", surface);
    gametest::Builtin("draw_clear_alpha", 0, 0);
    drawSetNormal(self, self);
    drawSetHV(self, self, 1, 2);
    gametest::Builtin("draw_set_font", font);
    drawTextXYXScaleYScaleAngleColorOutlinecolor(self, self, pressStart(self, self), 160, 188, 1, 1, 0, 16777215, 0);
    gametest::Builtin("surface_reset_target");
    std::vector<int> box = PromptBox(gametest::ReadSurface(ksl::Int(surface)));
    gametest::Builtin("surface_free", surface);
    return box;
}

// The title screen's prompt is drawn in fMenu: what the GUI surface holds
// below the title is the prompt as fMenu draws it, not as the console font
// does.
TEST(SystemWindow, TheTitlePromptIsInTheMenuFont) {
    ChecksTheWindow();
    std::vector<int> shown, menu, console;
    gametest::Run run = RunGame(
        R"({"room": "rPlayground", "frames": 21, "system": {"flow": 1}})", {},
        [&](const sim::SimStep& s) {
            if (s.step != 20) return;
            CInstance* self = gametest::System();
            ASSERT_LT(ksl::Mod(SystemVar(kslVar_frame), 120), 60) << "the prompt's half of the blink";
            shown = PromptBox(gametest::ReadSurface(ksl::Int(SystemVar(kslVar_gui))));
            menu = PromptBoxIn(self, fnt::fMenu);
            console = PromptBoxIn(self, fnt::fReadableConsole);
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GE(menu[0], 0) << "nothing drawn";
    ASSERT_NE(menu, console);
    EXPECT_EQ(shown, menu);
}

}  // namespace

namespace {

// Whether this step drew the black cover with an alpha byte in [low, high]
// (on the null device's record of vertices).
bool DrewCover(int low, int high) {
    NullDevice* device = NullDevice_Current();
    if (!device) return false;
    const std::vector<uint8_t>& bytes = device->drawnVertices;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        uint32_t word;
        std::memcpy(&word, &bytes[at], 4);
        int alpha = static_cast<int>(word >> 24);
        if ((word & 0xFFFFFF) == 0 && alpha >= low && alpha <= high) return true;
    }
    return false;
}

// The cover over the GUI layer is drawn at alpha 0.1 after 9 steps in a
// room, and no more after 10.
TEST(SystemDraw, TheCoverIsDrawnUntilItHasFaded) {
    bool keep = NullDevice_Config().keepLog;
    NullDevice_Config().keepLog = true;
    std::vector<bool> tenth, any;
    RunGame("{\"frames\": 10}", [] {
        if (NullDevice* device = NullDevice_Current()) device->keepLog = true;
    }, [&](const sim::SimStep&) {
        tenth.push_back(DrewCover(25, 26));
        any.push_back(DrewCover(1, 255));
        if (NullDevice* device = NullDevice_Current()) device->ClearLog();
    });
    NullDevice_Config().keepLog = keep;
    ASSERT_EQ(tenth.size(), 10u);
    EXPECT_TRUE(any[0]);
    EXPECT_TRUE(tenth[8]) << "after 9 steps";
    EXPECT_FALSE(any[9]) << "after 10 steps";
}

}  // namespace

namespace {

// On the title screen (flow 1) any key ends the running match; without a
// match it does nothing.
TEST(SystemKeys, AnyKeyOnTheTitleScreenEndsTheMatch) {
    for (const char* room : {"rPlayground", "rLogos"}) {
        double matches = -1;
        gametest::Run run = RunGame(std::string("{\"room\": \"") + room +
                                        "\", \"frames\": 4, \"system\": {\"flow\": 1}, "
                                        "\"input\": [{\"step\": 2, \"keys\": [65]}]}",
                                    {}, [&](const sim::SimStep&) {
                                        matches = gametest::Builtin("instance_number", obj::Match).Real();
                                    });
        EXPECT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(matches, 0) << room;
        EXPECT_EQ(run.steps.size(), 4u) << room;
    }
}

// Destroying the System frees what it made and ends the game.
TEST(SystemDestroy, EndsTheGame) {
    gametest::Run run = RunGame("{\"frames\": 10}", {}, [](const sim::SimStep& s) {
        if (s.step != 2) return;
        CInstance* system = gametest::System();
        ksl::kill(system, system, obj::System);
        for (int32_t companion : {obj::Ear, obj::PlayerOutlines, obj::Particles, obj::BackgroundObject,
                                  obj::SteamNetworkingTest}) {
            EXPECT_EQ(gametest::Builtin("instance_number", companion).Real(), 0) << companion;
        }
    });
    EXPECT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(run.steps.size(), 3u) << "the game ends with the step";
}

}  // namespace
