// The main menu through the runner's core: what its creation resets and
// builds, the road through its lists, the entries that change a setting in
// place, the volumes, quitting, and the release of what it owns.
#include <gtest/gtest.h>

#include <functional>

#include "game/BuiltinSpy.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/SaveArea.h"
#include "game/menus/MenuPresses.h"

namespace {

using namespace gametest;
using namespace ksl;

// In the menu room from its first step, after `ready` (once the room has
// started); `at` runs after every step with the menu (null once it is gone).
gametest::Run OnMenu(int frames, const std::vector<Press>& presses,
                     std::function<void(int step, CInstance* menu)> at = {}, const std::string& system = "{}") {
    // `system` is pasted in as it stands and must therefore be a JSON object of its own.
    std::string scenario = "{\"room\": \"rMainMenu\", \"frames\": " + std::to_string(frames) +
                           ", \"system\": " + system + ", \"input\": " + PressList(presses) + "}";
    // The menu is looked up anew after each step, because a pointer kept from an earlier one would
    // dangle once the instance is destroyed.
    return RunGame(scenario, {}, [&](const sim::SimStep& s) {
        if (at) at(s.step, First(obj::MainMenu));
    });
}

// The list a menu variable holds, as codes.
std::vector<double> Entries(CInstance* menu, const CompiledNameCell& list) {
    // The variable holds only a list's handle, so the codes are fetched through the list
    // built-ins. They come in row order, which lets the tests compare order and length in one go.
    std::vector<double> codes;
    const Value id = Get(menu, list);
    for (int i = 0, n = Builtin("ds_list_size", id).Int(); i < n; ++i)
        codes.push_back(Builtin("ds_list_find_value", id, i).Real());
    return codes;
}

// Puts the cursor on an entry of a list, as if the road there was taken.
void Place(CInstance* menu, const CompiledNameCell& list, double code) {
    Set(menu, kslVar_currentMenu, Get(menu, list));
    Set(menu, kslVar_selection, code);
}

// Both sides are list handles. On the title screen currentMenu is -1, the handle of no list, so
// this is false there for the lists of the menu.
bool Open(CInstance* menu, const CompiledNameCell& list) { return Same(Get(menu, kslVar_currentMenu), Get(menu, list)); }

// Type and number pairs for event_perform: 7 with 5 is the end of the room, 6 with 56 the release
// of the left button anywhere.
constexpr double kOtherEvent = 7, kRoomEnd = 5, kMouseEvent = 6, kGlobalLeftReleased = 56;
// Codes that can stand in the middle of the multiplayer list, between 40 and 52.
constexpr double kOnlineDisabled = 12345, kOnlineVersus = 1008;

TEST(MainMenu, CreationEndsTheRunningModesAndBuildsTheLists) {
    BuiltinSpy spy({"room_goto"});
    InGame("", [&](CInstance* self) {
        spy.Install();
        // From here to the flag below, the state is made to differ from what a new menu leaves
        // behind: six players, three running modes, flow 2 and an active netplay flow. Values
        // already at their reset state would prove nothing.
        SetGlobal(kslVar_players, 6);
        Create(obj::Tournament, 0, 0);
        Create(obj::ArcadeMode, 0, 0);
        Create(obj::Match, 0, 0);
        SetOf(obj::System, kslVar_flow, 2);
        SetGlobal(kslVar_g_zq_flow_is_active, 1);
        // Creating the modes may itself change rooms; only what the menu's creation causes is to
        // be compared.
        spy.calls.clear();
        CInstance* menu = Create(obj::MainMenu, 304, 184);
        EXPECT_EQ(Builtin("instance_number", obj::Tournament).Int(), 0);
        EXPECT_EQ(Builtin("instance_number", obj::ArcadeMode).Int(), 0);
        EXPECT_EQ(Builtin("instance_number", obj::Match).Int(), 0);
        // The match's end saw the menu's flow: it leads to the menu, not to the statistics.
        EXPECT_EQ(spy.calls, std::vector<std::string>{"room_goto " + std::to_string(rm::rMainMenu)});
        EXPECT_EQ(SystemVar(kslVar_flow), 1);
        EXPECT_EQ(SystemVar(kslVar_level), 20);
        EXPECT_EQ(GlobalReal(kslVar_players), 3);
        EXPECT_EQ(Real(menu, kslVar_alarm), 180);
        EXPECT_EQ(Real(menu, kslVar_currentMenu), -1);
        EXPECT_EQ(Real(menu, kslVar_score_get), -1);
        // 0.1 has no exact binary form, so a value that went through single precision differs
        // slightly from the double.
        EXPECT_NEAR(RealOf(obj::WindSurface, kslVar_image_alpha), 0.1, 1e-6);
        // The order is the rows' order. The last code, 1, is single player, which is why one press
        // up from 23 reaches it across the wrap.
        EXPECT_EQ(Entries(menu, kslVar_main), (std::vector<double>{23, 48, 27, 13, 28, 1002, 1}));
        EXPECT_EQ(Entries(menu, kslVar_tournament), (std::vector<double>{1006, 1004, 52, 1009}));
        EXPECT_EQ(Entries(menu, kslVar_variants).size(), 14u);
        // The titles are keyed by the list's handle, not by a name, so the lookup passes the value
        // of the variable.
        EXPECT_EQ(Builtin("ds_map_find_value", Get(menu, kslVar_categoryStrings), Get(menu, kslVar_options)).Text(),
                  std::string("OPTIONS"));
        (void)self;
    });
}

TEST(MainMenu, TheNetplayLibraryIsResetOnlyWhileItsFlowRuns) {
    // The uid 5 serves as a marker: it becomes 0 when the library was reset and remains 5 when it
    // was not. The flow flag ends at 0 in both cases, so it could not tell them apart.
    for (double active : {0, 1}) {
        double uid = -1, flow = -1;
        RunGame("{\"frames\": 1}", [&] {
            SetGlobal(kslVar_g_zq_flow_is_active, active);
            SetGlobal(kslVar_g_zq_local_uid, 5);
            Create(obj::MainMenu, 304, 184);
            uid = GlobalReal(kslVar_g_zq_local_uid);
            flow = GlobalReal(kslVar_g_zq_flow_is_active);
        });
        EXPECT_EQ(uid, active ? 0 : 5) << active;
        EXPECT_EQ(flow, 0) << active;
    }
}

// The middle entry of the multiplayer list tells whether online play is there;
// Steam plays no part in it.
TEST(MainMenu, TheMultiplayerListSaysWhetherOnlinePlayIsThere) {
    // The four combinations of the two flags show that the middle entry follows `online` alone.
    struct Case {
        double steam, online, middle;
    } const cases[] = {{0, 1, kOnlineVersus}, {1, 0, kOnlineDisabled}, {1, 1, kOnlineVersus}, {0, 0, kOnlineDisabled}};
    for (const Case& c : cases) {
        // Each case gets a new game, and the flags are set before the menu is created, because the
        // list is built during creation.
        InGame("", [&](CInstance*) {
            SetGlobal(kslVar_g_zq_has_steam, c.steam);
            SetOf(obj::System, kslVar_online, c.online);
            CInstance* menu = Create(obj::MainMenu, 304, 184);
            EXPECT_EQ(Entries(menu, kslVar_multiPlayer), (std::vector<double>{40, c.middle, 52})) << c.steam;
        });
    }
    InGame("", [&](CInstance*) {
        EXPECT_EQ(GlobalReal(kslVar_g_zq_has_steam), 0) << "no Steam client here";
        SetOf(obj::System, kslVar_arcadeCabinet, 1);
        CInstance* menu = Create(obj::MainMenu, 304, 184);
        EXPECT_TRUE(Entries(menu, kslVar_main).empty()) << "a cabinet opens no menu";
    });
}

// Roads through the lists from the title screen, one press every 3 steps
// from step 60 (the menu hears confirm from its 60th step).
TEST(MainMenu, BackReturnsToTheEntryTheListWasLeftBy) {
    // `list` and `selection` tell where the road ends. In "options and back", confirm opens main
    // on 23, two downs reach 27, confirm opens the options and back returns to 27. Entry 52 is in
    // both the multiplayer and the tournament list, so the way back from the variants depends on
    // where they were entered.
    struct Case {
        const char* road;
        std::vector<MenuButton> presses;
        const CompiledNameCell* list;
        double selection;
    } const cases[] = {
        {"back on the title", {kBack}, &kslVar_main, 23},
        {"back in main", {kConfirm, kBack}, &kslVar_main, 28},
        {"options and back", {kConfirm, kDown, kDown, kConfirm, kBack}, &kslVar_main, 27},
        {"the BEGIN screen and back", {kConfirm, kUp, kConfirm, kBack}, &kslVar_main, 1},
        {"variants from multiplayer", {kConfirm, kConfirm, kUp, kConfirm, kBack}, &kslVar_multiPlayer, 52},
        {"and on to main", {kConfirm, kConfirm, kUp, kConfirm, kBack, kBack}, &kslVar_main, 23},
        {"variants from the tournament", {kConfirm, kDown, kConfirm, kDown, kDown, kConfirm, kBack},
         &kslVar_tournament, 52},
    };
    for (const Case& c : cases) {
        std::vector<Press> presses;
        // The gaps between presses let the button be released, so that two confirms in a row count
        // as two presses. Five presses fall in steps 60, 63, 66, 69 and 72.
        for (size_t i = 0; i < c.presses.size(); ++i) presses.push_back({60 + 3 * int(i), 1, c.presses[i]});
        bool open = false;
        double selection = -1;
        // One step after the last press, so its effect is in place. The run needs one frame more
        // than this number, as steps count from 0.
        const int last = presses.back().step + 1;
        OnMenu(last + 1, presses, [&](int step, CInstance* menu) {
            if (step != last) return;
            open = Open(menu, *c.list);
            selection = Real(menu, kslVar_selection);
        });
        EXPECT_TRUE(open) << c.road;
        EXPECT_EQ(selection, c.selection) << c.road;
    }
}

// The confirm sound comes with confirm alone: back opens main silently.
TEST(MainMenu, BackOnTheTitleMakesNoConfirmSound) {
    // Both buttons open the main list from the title, so the sound is the only difference looked
    // for.
    for (MenuButton button : {kBack, kConfirm}) {
        BuiltinSpy spy({"audio_play_sound_at"});
        RunGame("{\"room\": \"rMainMenu\", \"frames\": 62, \"input\": " + PressList({{60, 2, button}}) + "}",
                [&] { spy.Install(); });
        EXPECT_EQ(spy.Count("audio_play_sound_at " + std::to_string(snd::sndLevel)), button == kConfirm ? 1 : 0);
    }
}

TEST(MainMenu, TheCursorMovesBeforeConfirmIsHeard) {
    double early = -1, moved = -1, heard = -1;
    // Step 58 is the 59th step, one too early for confirm. In step 60 the cursor stands on 48 and
    // up moves it to 23 before confirm is carried out; in the other order the tournament list
    // would open.
    OnMenu(62, {{10, 1, kDown}, {58, 1, kConfirm}, {60, 2, kUp}, {60, 1, kConfirm}}, [&](int step, CInstance* menu) {
        // Skips the title screen, so that the cursor has a list to move in long before confirm is
        // heard.
        if (step == 0) Place(menu, kslVar_main, 23);
        if (step == 10) moved = Real(menu, kslVar_selection);
        if (step == 58) early = Open(menu, kslVar_main);
        // Up and confirm together carry out the entry above: MULTIPLAYER.
        if (step == 60) heard = Open(menu, kslVar_multiPlayer);
    });
    EXPECT_EQ(moved, 48);
    EXPECT_TRUE(early) << "confirm in the 59th step does nothing";
    EXPECT_TRUE(heard);
}

// Entries that step a setting on each confirm.
TEST(MainMenu, TimeLimitPlayersAndMapCycle) {
    // `value` reads the setting from the running game, so it may be called only inside the step
    // callback. The time limit grows by 1800, half a minute, up to 34200 and then falls to 0; the
    // players run from 3 to 8 and back to 3.
    struct Case {
        const char* entry;
        const CompiledNameCell* list;
        double code;
        std::function<double()> value;
        std::vector<double> cycle;  // the value after each confirm
    } const cases[] = {
        {"TIME LIMIT", &kslVar_variants, 45, [] { return SystemVar(kslVar_time_limit); },
         {10800, 12600, 14400, 16200, 18000, 19800, 21600, 23400, 25200, 27000, 28800, 30600, 32400, 34200, 0}},
        {"PLAYERS", &kslVar_tournament, 1006, [] { return GlobalReal(kslVar_players); }, {4, 5, 6, 7, 8, 3}},
        {"MAP", &kslVar_tournament, 1004, [] { return SystemVar(kslVar_level); }, {21, 23, 22, 20}},
    };
    for (const Case& c : cases) {
        std::vector<Press> presses;
        // A free step between two confirms makes each a new press. The 15 values of the time limit
        // need presses in steps 60 to 88.
        for (size_t i = 0; i < c.cycle.size(); ++i) presses.push_back({60 + 2 * int(i), 1, kConfirm});
        std::vector<double> seen;
        OnMenu(60 + 2 * int(c.cycle.size()), presses, [&](int step, CInstance* menu) {
            if (step == 0) Place(menu, *c.list, c.code);
            // The even steps from 60 on are those with a press, so one value is taken for each
            // confirm and both vectors end with the same length.
            if (step >= 60 && step % 2 == 0) seen.push_back(c.value());
        });
        EXPECT_EQ(seen, c.cycle) << c.entry;
    }
}

TEST(MainMenu, VariantSwitchesFlipAndDisplayOptionsAreSaved) {
    SaveArea save;
    double throws = -1, vsync = -1;
    OnMenu(64, {{60, 1, kConfirm}, {62, 1, kConfirm}}, [&](int step, CInstance* menu) {
        // A switch between 0 and 1 shows how a value in between is read: 0.4 counts as off, so the
        // confirm must turn it on and store a full 1.
        if (step == 0) SetOf(obj::System, kslVar_throws, 0.4);  // not above 0.5: off
        if (step == 59) Place(menu, kslVar_variants, 43);
        if (step == 60) throws = SystemVar(kslVar_throws);
        // Placed between the two confirms, so that the one in step 62 acts on the display option
        // and not on the throws again.
        if (step == 61) Place(menu, kslVar_options, 5156464);
        if (step == 62) vsync = SystemVar(kslVar_vsync);
    });
    EXPECT_EQ(throws, 1);
    EXPECT_EQ(vsync, 1);
    const std::string prefs = save.Read("prefs.txt");
    size_t line = 0;
    // Each round moves past one line end, two characters long, so four rounds stop at the start of
    // the fifth line.
    for (int i = 0; i < 4; ++i) line = prefs.find("\r\n", line) + 2;
    EXPECT_EQ(prefs.substr(line, 4), "1 \r\n") << "vsync, the fifth line, is saved at once";
}

TEST(MainMenu, VolumesClampAndAreSavedWithEachChange) {
    SaveArea save;
    BuiltinSpy spy({"audio_play_sound_on"});
    std::vector<double> music, sfx;
    std::string prefs;
    // The music volume starts at 0.05, less than one change of 0.1. The first left is held at 0,
    // the second has nowhere to go, and left with right gives 0.1.
    OnMenu(30,
           {{10, 1, kLeft}, {12, 1, kLeft}, {14, 1, kRight}, {14, 2, kLeft}, {20, 1, kRight}},
           [&](int step, CInstance* menu) {
               if (step == 0) {
                   spy.Install();
                   SetOf(obj::System, kslVar_musicVol, 0.05);
                   Place(menu, kslVar_options, 24);
               }
               if (step == 10 || step == 12 || step == 14) music.push_back(SystemVar(kslVar_musicVol));
               // Read while the game is still running, which shows that the file is written with
               // the change and not when the game ends.
               if (step == 14) prefs = save.Read("prefs.txt");
               // Switches to the effects volume before the press of step 20. It already stands at
               // its upper bound of 1, so the press can't raise it, yet the sound is still
               // expected once.
               if (step == 19) {
                   SetOf(obj::System, kslVar_sfxVol, 1);
                   spy.calls.clear();
                   Place(menu, kslVar_options, 33);
               }
               if (step == 20) sfx.push_back(SystemVar(kslVar_sfxVol));
           });
    ASSERT_EQ(music.size(), 3u);
    EXPECT_DOUBLE_EQ(music[0], 0);
    EXPECT_DOUBLE_EQ(music[1], 0) << "held at its bound";
    EXPECT_DOUBLE_EQ(music[2], 0.1) << "left and right together raise";
    EXPECT_EQ(prefs.substr(0, 5), "0.1 \r");
    EXPECT_EQ(sfx, std::vector<double>{1});
    EXPECT_EQ(spy.Count("audio_play_sound_on"), 1) << "a scream at each effects change";
}

// The road of title-quit.json: back moves the cursor to QUIT TO DESKTOP in
// step 73 and Escape in step 76 ends the game there.
TEST(MainMenu, BackThenEscapeInMainQuits) {
    gametest::Run run = RunGame(Fixture("title-quit.json"));
    EXPECT_EQ(run.code, 0) << run.error;
    // steps.back() below needs at least one step.
    ASSERT_FALSE(run.steps.empty());
    EXPECT_EQ(run.steps.back().step, 76) << "the game ended with the Escape press";
}

TEST(MainMenu, ItsListsMapsAndSurfacesAreReleasedOnce) {
    InGame("", [&](CInstance*) {
        CInstance* menu = Create(obj::MainMenu, 304, 184);
        // The handle is noted first, because it is needed after the room's end has released the
        // list.
        const double list = Real(menu, kslVar_main);
        Call(kslFunc_event_perform, menu, menu, kOtherEvent, kRoomEnd);
        EXPECT_FALSE(Builtin("ds_exists", list, 2).True());
        // A released handle may be given out again, so this list can carry a number the menu once
        // owned. If the menu freed its lists a second time when destroyed, it would take this one
        // with it.
        const double reused = Builtin("ds_list_create").Real();
        Builtin("instance_destroy", Id(menu));
        EXPECT_TRUE(Builtin("ds_exists", reused, 2).True()) << "a later list is not freed by the menu's end";
    });
}

TEST(MainMenu, MouseReleasesMakeOneConfigureButton) {
    InGame("", [&](CInstance*) {
        CInstance* menu = Create(obj::MainMenu, 304, 184);
        // One release would not show the rule; the second and third must find the button already
        // there.
        for (int i = 0; i < 3; ++i) {
            Call(kslFunc_event_perform, menu, menu, kMouseEvent, kGlobalLeftReleased);
        }
        EXPECT_EQ(Builtin("instance_number", obj::ConfigureControlsButton).Int(), 1);
    });
}

}  // namespace
