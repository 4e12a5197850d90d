// MainMenu: the title screen and the main menu. A menu is a list of entry
// codes; the cursor is the code under it. Confirm carries out the entry
// (open a list, flip a setting, or hand over to a mode behind the strip
// transition), back climbs towards the main list, and a menu left alone
// for 1200 steps starts a demonstration match. The open list is drawn as a
// reel that repeats endlessly, with only a band of five rows let through.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "GameCode.h"
#include "Graphics/Graphics_Frame.h"
#include "fencer/Camera.h"
#include "input/ButtonQueries.h"
#include "match/GeneralUtilities.h"
#include "match/ListAndGridUtilities.h"
#include "match/StepDriver.h"
#include "menus/DebugTraceLine.h"
#include "modes/ArcadeLadder.h"
#include "modes/CabinetCoinsAndEarnings.h"
#include "modes/Flows.h"
#include "modes/MatchStartAndComputerPlayers.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "modes/Preferences.h"
#include "modes/WinCountReset.h"
#include "netplay/LegacyNetworkMessages.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/ScreenTransition.h"
#include "presentation/SoundEffectScripts.h"
#include "stages/Levels.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/SlotOwnershipOperations.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"

using namespace ksl;

namespace {

// Entry codes: the same code is the same entry in whichever list holds it.
enum Entry {
    // kBackAction stands in no list: Step puts it in selection when back is pressed, so that
    // CarryOut handles back like an entry. Codes must stay unique, as the switch table and
    // CarryOut look entries up by code alone, and must avoid 0 and -1, which kLists and kNone use
    // as markers.
    kSinglePlayer = 1, kBabyMode = 4, kBackAction = 5, kBoomerangSwords = 6, kControls = 12, kCredits = 13,
    kDivekicks = 18, kLowGravity = 22, kMultiplayer = 23, kMusic = 24, kNoSwords = 26, kOptions = 27,
    kQuit = 28, kSfx = 33, kSkippyMode = 36, kSlowMode = 37, kSpineSwords = 39, kOfflineVersus = 40,
    kSuddenDeathOnly = 41, kThrows = 43, kThrowsOnly = 44, kTimeLimit = 45, kTournament = 48, kTurboMode = 50,
    kVariants = 52, kHowToPlay = 1002, kMap = 1004, kPlayers = 1006, kBegin = 1007, kOnlineVersus = 1008,
    kStartTournament = 1009, kTrails = 1010, kOnlineDisabled = 12345, kFlashing = 2389698,
    kSteamOffline = 3256346, kVsync = 5156464, kFullscreen = 9879847,
};

struct Label {
    double code;
    const char* text;
};
// RowText starts from these texts, so a code added to a list needs its label here. The mixed case
// does not show in the rows, because DrawStrip lowers the finished text; list titles keep theirs.
const Label kLabels[] = {
    {kSinglePlayer, "SINGLE PLAYER"}, {kBabyMode, "BABY MODE"},       {kBoomerangSwords, "BOOMERANG SWORDS"},
    {kControls, "CONTROLS"},          {kCredits, "CREDITS"},          {kDivekicks, "DIVEKICKS"},
    {kLowGravity, "LOW GRAVITY"},     {kMultiplayer, "MULTIPLAYER"},  {kMusic, "MUSIC"},
    {kNoSwords, "NO SWORDS"},         {kOptions, "OPTIONS"},          {kQuit, "QUIT TO DESKTOP"},
    {kSfx, "SFX"},                    {kSkippyMode, "SKIPPY MODE"},   {kSlowMode, "SLOW MODE"},
    {kSpineSwords, "SPINE SWORDS"},   {kOfflineVersus, "OFFLINE VERSUS"},
    {kSuddenDeathOnly, "SUDDEN DEATH ONLY"},                          {kThrows, "THROWS"},
    {kThrowsOnly, "THROWS ONLY"},     {kTimeLimit, "TIME LIMIT"},     {kTournament, "TOURNAMENT"},
    {kTurboMode, "TURBO MODE"},       {kVariants, "VARIANTS"},        {kHowToPlay, "HOW TO PLAY"},
    {kMap, "MAP"},                    {kPlayers, "PLAYERS"},          {kBegin, "BEGIN"},
    {kOnlineVersus, "ONLINE VERSUS"}, {kStartTournament, "START TOURNAMENT"},
    {kTrails, "TRAILS"},              {kOnlineDisabled, "ONLINE DISABLED"},
    {kFlashing, "flashing"},          {kSteamOffline, "(STEAM IS OFFLINE)"},
    {kVsync, "vsync"},                {kFullscreen, "fullscreen"},
};

// The on/off settings of the variants and options, and the System switch
// each one flips and shows.
struct Switch {
    double code;
    const CompiledNameCell* var;
};
// A code found here is flipped by CarryOut and shown as ON or OFF by RowText, with no case of its
// own in the switch statement. Fullscreen is left out because its stored variable, windowed, means
// the opposite of the label.
const Switch kSwitches[] = {
    {kBabyMode, &kslVar_babyMode},       {kBoomerangSwords, &kslVar_boomerangSwords},
    {kDivekicks, &kslVar_divekicks},     {kLowGravity, &kslVar_lowGravity},
    {kNoSwords, &kslVar_noSwords},       {kSkippyMode, &kslVar_skippyMode},
    {kSlowMode, &kslVar_slowMode},       {kSpineSwords, &kslVar_spineSwords},
    {kSuddenDeathOnly, &kslVar_suddenDeathOnly}, {kThrows, &kslVar_throws},
    {kThrowsOnly, &kslVar_throwsOnly},   {kTurboMode, &kslVar_turboMode},
    {kTrails, &kslVar_trails},           {kFlashing, &kslVar_flashing},
    {kVsync, &kslVar_vsync},
};
const Switch* SwitchOf(double code) {
    for (const Switch& s : kSwitches) {
        if (Eq(s.code, code)) return &s;
    }
    return nullptr;
}

// The lists, in the order they are made; the middle entry of multiPlayer
// (0 here) is chosen at creation.
struct MenuList {
    const CompiledNameCell* var;
    std::vector<double> entries;
};
// The first entry is where the cursor lands when a list opens. A row takes ten pixels on a strip
// 200 high, so a list can show at most 20 entries; variants, the longest, has 14 and takes 140.
const MenuList kLists[] = {
    {&kslVar_main, {kMultiplayer, kTournament, kOptions, kCredits, kQuit, kHowToPlay, kSinglePlayer}},
    {&kslVar_options, {kControls, kFullscreen, kVsync, kFlashing, kMusic, kSfx}},
    {&kslVar_singlePlayer, {kBegin}},
    {&kslVar_multiPlayer, {kOfflineVersus, 0, kVariants}},
    {&kslVar_variants, {kTimeLimit, kDivekicks, kThrows, kNoSwords, kThrowsOnly, kBabyMode, kLowGravity,
                        kSuddenDeathOnly, kSkippyMode, kTurboMode, kSlowMode, kSpineSwords, kBoomerangSwords,
                        kTrails}},
    {&kslVar_tournament, {kPlayers, kMap, kVariants, kStartTournament}},
};

// The titled lists and the entries whose labels title them.
struct Title {
    const CompiledNameCell* list;
    double code;
};
const Title kTitles[] = {
    {&kslVar_options, kOptions}, {&kslVar_multiPlayer, kMultiplayer},
    {&kslVar_variants, kVariants}, {&kslVar_tournament, kTournament},
};

// One marker for several absences: no menu open (the title screen), no selection, no score request
// made yet, and a handle already released.
constexpr double kNone = -1;
constexpr double kIdleSteps = 1200;
constexpr double kDeafSteps = 60;
constexpr double kMusicDelay = 180;
constexpr double kEscape = 27;
constexpr double kStripWidth = 320, kStripHeight = 200, kRow = 10;
// Two rows of ten below the band's top edge at 110, which leaves room for two more rows under the
// selected one before 160.
constexpr double kSelectedTop = 130;  // the selected row's top on the reel
constexpr double kTitleOffset = 32;
constexpr double kAdditive = 1, kNormalBlend = 0;
const char* const kCabinetNotice = "cabinet build: for this venue only, not for distribution";

double ListSize(CInstance* self, CInstance* other, double list) {
    return Call(kslFunc_ds_list_size, self, other, list).Real();
}

// The old selection has to be saved before it is overwritten, as Back uses it to place the cursor.
// Only one is kept, so opening variants from multiPlayer replaces MULTIPLAYER with VARIANTS.
void Open(CInstance* self, CInstance* other, const Value& list) {
    Set(self, kslVar_previousMenuSelection, Get(self, kslVar_selection));
    Set(self, kslVar_currentMenu, list);
    Set(self, kslVar_selection, Call(kslFunc_ds_list_find_value, self, other, list, 0));
}

void Toggle(const CompiledNameCell& var) { SetOf(obj::System, var, IsOf(obj::System, var) ? 0 : 1); }

// The netplay library hosts without a network port and starts at once in
// local mode; with slot 1 occupied two local players play.
void StartLocalGame(CInstance* self, CInstance* other, bool secondPlayer) {
    zq_host(self, other, -1);
    if (secondPlayer) zq_player_occupy(self, other, 1);
    zq_start(self, other);
}

// Back: variants returns to the list it was opened from, any other list
// (and the title screen) to main; the cursor returns to the entry the list
// was left by, when the list holds it.
void Back(CInstance* self, CInstance* other) {
    // tournamentVariants is set when multiPlayer or tournament is opened, and tells the two
    // parents of variants apart. On the title screen currentMenu is -1, which is not variants, so
    // back opens main.
    const CompiledNameCell& to = !Same(Get(self, kslVar_currentMenu), Get(self, kslVar_variants))
                                     ? kslVar_main
                                     : (Is(self, kslVar_tournamentVariants) ? kslVar_tournament : kslVar_multiPlayer);
    const Value list = Get(self, to);
    Set(self, kslVar_currentMenu, list);
    const Value previous = Get(self, kslVar_previousMenuSelection);
    // The index is -1 for a value the list lacks. Going back from variants to multiPlayer finds
    // VARIANTS there and puts the cursor on it; a further back looks for VARIANTS in main, misses,
    // and takes main's first entry, MULTIPLAYER.
    const bool held = Call(kslFunc_ds_list_find_index, self, other, list, previous).Real() >= 0;
    Set(self, kslVar_selection, held ? previous : Call(kslFunc_ds_list_find_value, self, other, list, 0));
}

// Acts on whatever selection holds when Step calls it, which may be kBackAction rather than a
// visible entry. Switches are tried first and return; the rest goes through the switch statement
// by whole-number code.
void CarryOut(CInstance* self, CInstance* other) {
    const double selection = Real(self, kslVar_selection);
    if (const Switch* s = SwitchOf(selection)) {
        Toggle(*s->var);
        // Of the switches, only flashing and vsync are saved here; flipping a variant changes the
        // System object and asks for no save.
        if (Eq(selection, kFlashing)) savePrefs(self, other);
        if (Eq(selection, kVsync)) {
            // The toggle above has already run, so this applies the new vsync value.
            Call(kslFunc_display_reset, self, other, 0, RealOf(obj::System, kslVar_vsync));
            savePrefs(self, other);
        }
        return;
    }
    switch (Int(selection)) {
    case kSinglePlayer:
        // With Steam the choice leads to the BEGIN screen and its leaderboard; without it the case
        // runs on into kBegin and the ladder starts at once.
        if (IsOf(obj::System, kslVar_steam)) {
            Open(self, other, Get(self, kslVar_singlePlayer));
            Value words[] = {Value("selection -> "), Get(self, kslVar_selection)};
            // These are raw pointers into words, which therefore has to outlive the call to trace.
            // Open has already moved the cursor, so the line shows BEGIN's code, 1007.
            ScriptValue* values[] = {words[0].Raw(), words[1].Raw()};
            trace(self, other, 2, values);
            break;
        }
        [[fallthrough]];
    case kBegin:
        StartLocalGame(self, other, false);
        startArcadeMode(self, other);
        break;
    case kBackAction: Back(self, other); break;
    case kControls: stripTransitionTo(self, other, rm::rControlsRoom); break;
    case kCredits: stripTransitionTo(self, other, rm::rCredits); break;
    case kMultiplayer:
        Open(self, other, Get(self, kslVar_multiPlayer));
        Set(self, kslVar_tournamentVariants, 0);
        break;
    case kOptions: Open(self, other, Get(self, kslVar_options)); break;
    case kQuit: kill(self, other, obj::System); break;  // the System's end ends the game
    case kOfflineVersus:
        StartLocalGame(self, other, true);
        stripTransitionTo(self, other, rm::rLevelSelect);
        break;
    case kTimeLimit: {
        // Each press adds 1800 steps, half a minute, and wraps at 36000. From 0 the sum of 1800 is
        // raised to the floor of 10800, three minutes; then come 12600, 14400 and so on to 34200,
        // and the next press gives 36000 mod 36000 = 0, no limit. The test for above 0 keeps that
        // 0 from being raised as well.
        double limit = Mod(RealOf(obj::System, kslVar_time_limit) + 1800, 36000);
        if (Gt(limit, 0)) limit = std::max(10800.0, limit);
        SetOf(obj::System, kslVar_time_limit, limit);
        break;
    }
    case kTournament:
        Open(self, other, Get(self, kslVar_tournament));
        Set(self, kslVar_tournamentVariants, 1);
        break;
    case kVariants: Open(self, other, Get(self, kslVar_variants)); break;
    case kHowToPlay:
        SetOf(obj::System, kslVar_flow, kTutorialFlow);
        stripTransitionTo(self, other, rm::rTutorial);
        break;
    case kMap: SetOf(obj::System, kslVar_level, nextLevel(RealOf(obj::System, kslVar_level))); break;
    case kPlayers:
        // Runs from 3 up to 8 and back to 3, the value Create starts it at.
        SetGlobal(kslVar_players, GlobalReal(kslVar_players) + 1);
        if (Gt(GlobalReal(kslVar_players), 8)) SetGlobal(kslVar_players, 3);
        break;
    case kOnlineVersus: stripTransitionTo(self, other, rm::rMultiMenu); break;
    case kStartTournament:
        StartLocalGame(self, other, true);
        SetOf(obj::System, kslVar_flow, kLadderFlow);
        stripTransitionTo(self, other, rm::rTournamentIntro);
        break;
    case kFullscreen:
        // windowed is the inverse of the label, so the call gets the opposite of the freshly
        // flipped value: windowed going from 0 to 1 passes 0 and leaves fullscreen.
        Toggle(kslVar_windowed);
        Call(kslFunc_window_set_fullscreen, self, other, IsOf(obj::System, kslVar_windowed) ? 0 : 1);
        savePrefs(self, other);
        break;
    default: break;  // MUSIC, SFX and the unavailable online entries do nothing
    }
}

// A paid start on a cabinet: a versus game for two local players.
void CabinetStart(CInstance* self, CInstance* other) {
    // Step checks hasEnoughCoins before it comes here, and nothing in this function checks again.
    // The limit of 36000 steps is ten minutes, above the 34200 that the TIME LIMIT entry can
    // reach, and a cabinet has no menu to change it.
    spendCoins(self, other);
    clearWins(self, other);
    Call(kslFunc_ds_list_clear, self, other, Of(obj::System, kslVar_winningPlayerHistory));
    SetOf(obj::System, kslVar_time_limit, 36000);
    SetOf(obj::System, kslVar_flow, kLocalFlow);
    StartLocalGame(self, other, true);
    stripTransitionTo(self, other, rm::rLevelSelect);
}

// Asked once Steam is ready; without it, again in every step.
void RequestScores(CInstance* self, CInstance* other) {
    // score_get holds -1 until a request is made and its id afterwards, which stops further
    // requests. The range 1 to 7 asks for seven rows: at ten pixels each from y 80 they end at
    // 150, inside the leaderboard's band, which ends at 151.
    if (!NumberIs(Get(self, kslVar_score_get), kNone)) return;
    if (!CallIfPresent(kslFunc_steam_initialised, self, other).True()) return;
    Call(kslFunc_show_debug_message, self, other, "requesting scores");
    Set(self, kslVar_score_get,
        CallIfPresent(kslFunc_steam_download_scores, self, other, "singlePlayerCompletionTime", 1, 7));
}

// Each list, map and surface is released once, whichever end comes first.
void Release(CInstance* self, CInstance* other) {
    // Handles are numbered from 0, so a value below 0, not zero, marks a released one. Each is set
    // to -1 after it is freed, which makes a second call from another event do nothing.
    for (const MenuList& list : kLists) {
        if (Real(self, *list.var) < 0) continue;
        Call(kslFunc_ds_list_destroy, self, other, Get(self, *list.var));
        Set(self, *list.var, kNone);
    }
    for (const CompiledNameCell* map : {&kslVar_menuStrings, &kslVar_categoryStrings}) {
        if (Real(self, *map) < 0) continue;
        Call(kslFunc_ds_map_destroy, self, other, Get(self, *map));
        Set(self, *map, kNone);
    }
    for (const CompiledNameCell* surface : {&kslVar_menuSurface, &kslVar_screenSurface}) {
        if (Real(self, *surface) < 0) continue;
        if (Call(kslFunc_surface_exists, self, other, Get(self, *surface)).True())
            Call(kslFunc_surface_free, self, other, Get(self, *surface));
        Set(self, *surface, kNone);
    }
}

// ---- Drawing ----

double Grey(CInstance* self, CInstance* other, double value) {
    return Call(kslFunc_make_color_hsv, self, other, 0, 0, value).Real();
}

void Colour(CInstance* self, CInstance* other, double colour) {
    Call(kslFunc_draw_set_colour, self, other, colour);
}

void Align(CInstance* self, CInstance* other, double h, double v) { drawSetHV(self, other, h, v); }

// The label with the value beside it, as the row shows it.
Value RowText(CInstance* self, CInstance* other, double code) {
    // The label comes first and the branches add the state to it: "DIVEKICKS ON", "TIME LIMIT
    // NONE", "PLAYERS 3". Entries that match no branch, such as CREDITS, show the label alone;
    // MUSIC and SFX get a slider from DrawStrip instead.
    Value text = Call(kslFunc_ds_map_find_value, self, other, Get(self, kslVar_menuStrings), code);
    if (const Switch* s = SwitchOf(code)) {
        text += Value(IsOf(obj::System, *s->var) ? " ON" : " OFF");
    } else if (Eq(code, kFullscreen)) {
        text += Value(IsOf(obj::System, kslVar_windowed) ? " OFF" : " ON");
    } else if (Eq(code, kTimeLimit)) {
        const double limit = RealOf(obj::System, kslVar_time_limit);
        if (Eq(limit, 0)) {
            text += Value(" NONE");
        } else {
            text += Value(" ");
            text += getTime(self, other, limit, false);
        }
    } else if (Eq(code, kMap)) {
        text += Value(" ");
        text += Value(getLevelName(RealOf(obj::System, kslVar_level)));
    } else if (Eq(code, kPlayers)) {
        text += Value(" ");
        text += Call(kslFunc_string, self, other, Global(kslVar_players));
    }
    return text;
}

// The open list drawn once on the strip: row i at y 10 i.
void DrawStrip(CInstance* self, CInstance* other, const Value& list, double n, double k) {
    const double darkGrey = Grey(self, other, 30), grey = Grey(self, other, 80);
    const Value selection = Get(self, kslVar_selection);
    Call(kslFunc_surface_set_target, self, other, Get(self, kslVar_menuSurface));
    for (double i = 0; i < n; ++i) {
        // Set anew for each row, because a volume row switches to right alignment below.
        Align(self, other, 1, 1);
        const Value code = Call(kslFunc_ds_list_find_value, self, other, list, i);
        const bool selected = Same(code, selection);
        if (selected) {
            Colour(self, other, darkGrey);
            Call(kslFunc_draw_rectangle, self, other, 90, kRow * i + 2, 230, kRow * i + 10, 0);
        }
        if (NumberIs(code, kMusic) || NumberIs(code, kSfx)) {
            // The label is right-aligned to end at x 160, so the slider fits beside it from 164.
            Call(kslFunc_draw_set_halign, self, other, 2);
            Colour(self, other, kWhite);
            drawSlider(164, kRow * i + 4, 32, 4,
                       RealOf(obj::System, NumberIs(code, kMusic) ? kslVar_musicVol : kslVar_sfxVol));
        }
        double colour = selected ? kWhite : darkGrey;
        const double apart = std::abs(i - k);
        // The neighbours of the selected row are grey and rows further off dark grey. On the
        // repeating reel the first and last rows also touch, hence n - 1: in main, with 7 rows and
        // the cursor on row 0, rows 1 and 6 are grey.
        if (Eq(apart, 1) || Eq(apart, n - 1)) colour = grey;
        Colour(self, other, colour);
        const Value text = Call(kslFunc_string_lower, self, other, RowText(self, other, code.Real()));
        Call(kslFunc_draw_text, self, other, 160, kRow * i + 5, text);
    }
    Call(kslFunc_surface_reset_target, self, other);
}

// The strip repeated above and below so that the selected row's top stands
// at y 130, masked to the band y 110 to 160, and added onto the scene.
void DrawReel(CInstance* self, CInstance* other, double n, double k, double offset) {
    const Value screen = Get(self, kslVar_screenSurface);
    Call(kslFunc_surface_set_target, self, other, screen);
    Call(kslFunc_draw_clear, self, other, kBlack);
    const double h = kRow * n;
    if (h > 0) {  // an empty list has no height to repeat
        // Starts one whole copy above the one holding the selected row, so that the rows over it
        // are filled too. With main's 7 rows and k = 0, copies land at y 60 and 130: row 0 stands
        // at 130, and rows 5 and 6 of the first copy at 110 and 120. With k = 6 they land at 0, 70
        // and 140, and row 6 is again at 130.
        for (double y = kSelectedTop - kRow * k - h; y < kStripHeight; y += h)
            Call(kslFunc_draw_surface_part, self, other, Get(self, kslVar_menuSurface), 0, 0, kStripWidth, h, offset, y);
    }
    Colour(self, other, kBlack);
    Call(kslFunc_draw_rectangle, self, other, 0, 0, 320, 110, 0);
    Call(kslFunc_draw_rectangle, self, other, 0, 160, 320, 200, 0);
    Call(kslFunc_surface_reset_target, self, other);
    Colour(self, other, kWhite);
    // Adding black changes nothing, so the masked areas and the empty parts of the strip let the
    // scene show through and only the bars and texts brighten it. Normal blending is restored for
    // whatever is drawn next.
    Call(kslFunc_draw_set_blend_mode, self, other, kAdditive);
    Call(kslFunc_draw_surface, self, other, screen, 0, 0);
    Call(kslFunc_draw_set_blend_mode, self, other, kNormalBlend);
}

// The BEGIN screen: the ladder's challenge, the best completion times and
// the button.
void DrawLeaderboard(CInstance* self, CInstance* other) {
    Align(self, other, 1, 1);
    Call(kslFunc_draw_text_ext, self, other, 160, 48, "defeat all opponents!", 12, 200);
    drawSetNormal(self, other);
    Colour(self, other, kBlack);
    // The band is a faint black, one tenth opaque; alpha has to go back to 1 or the texts below
    // would be as faint.
    Call(kslFunc_draw_set_alpha, self, other, 0.1);
    Call(kslFunc_draw_rectangle, self, other, -2, 79, 322, 151, 0);
    Colour(self, other, kWhite);
    Call(kslFunc_draw_set_alpha, self, other, 1);
    // entries stays 0 until the score reply arrives, so the loop draws nothing before that. Names
    // end at x 150 and times start at 170, either side of the centre line at 160.
    for (double i = 0; i < Real(self, kslVar_entries); ++i) {
        const double y = 80 + kRow * i;
        Align(self, other, 2, 0);
        Call(kslFunc_draw_text, self, other, 150, y, Get(self, kslVar_steam_name, At(i)));
        Align(self, other, 0, 0);
        const double ms = Call(kslFunc_real, self, other, Get(self, kslVar_steam_score, At(i))).Real();
        Call(kslFunc_draw_text, self, other, 170, y, getTime(self, other, ms, true));
    }
    Align(self, other, 1, 1);
    Call(kslFunc_draw_set_blend_mode, self, other, kAdditive);
    Colour(self, other, Grey(self, other, 30));
    Call(kslFunc_draw_rectangle, self, other, 90, 163, 230, 173, 0);
    Colour(self, other, kWhite);
    Call(kslFunc_draw_text, self, other, 160, 168, "BEGIN");
    Call(kslFunc_draw_set_blend_mode, self, other, kNormalBlend);
}

}  // namespace

void ksl_Object_MainMenu_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_autoStartTimerMax, kIdleSteps);
    Set(self, kslVar_autoStartTimer, Get(self, kslVar_autoStartTimerMax));
    Set(self, kslVar_menuSurface, surface_create_and_clear(kStripWidth, kStripHeight));
    Set(self, kslVar_screenSurface, surface_create_and_clear(kStripWidth, kStripHeight));
    for (const MenuList& list : kLists) Set(self, *list.var, Call(kslFunc_ds_list_create, self, other));
    // A cabinet never opens a menu: its lists stay empty.
    if (!IsOf(obj::System, kslVar_arcadeCabinet)) {
        // Online play goes through the hub or by address, with or without Steam.
        const double online = IsOf(obj::System, kslVar_online) ? kOnlineVersus : kOnlineDisabled;
        // A 0 in kLists becomes the online entry: ONLINE VERSUS when System's online is set,
        // otherwise ONLINE DISABLED, which CarryOut ignores.
        for (const MenuList& list : kLists) {
            for (double code : list.entries)
                Call(kslFunc_ds_list_add, self, other, Get(self, *list.var), code == 0 ? online : code);
        }
    }
    Set(self, kslVar_currentMenu, kNone);
    Set(self, kslVar_selection, kNone);
    Set(self, kslVar_previousMenuSelection, Get(self, kslVar_selection));
    const Value labels = Call(kslFunc_ds_map_create, self, other);
    Set(self, kslVar_menuStrings, labels);
    for (const Label& l : kLabels) Call(kslFunc_ds_map_add, self, other, labels, l.code, l.text);
    const Value titles = Call(kslFunc_ds_map_create, self, other);
    Set(self, kslVar_categoryStrings, titles);
    // Keyed by the list's handle, so Draw can look a title up with currentMenu itself. The lists
    // and the label map must therefore exist by now.
    for (const Title& t : kTitles)
        Call(kslFunc_ds_map_add, self, other, titles, Get(self, *t.list),
             Call(kslFunc_ds_map_find_value, self, other, labels, t.code));
    Set(self, kslVar_go, 0);
    Set(self, kslVar_roomFrame, 0);
    SetGlobal(kslVar_players, 3);
    SetOf(obj::System, kslVar_level, kCastle);
    // The flow is the main menu's before a leftover match is destroyed: its
    // end leads the game on by the flow.
    kill(self, other, obj::Tournament);
    kill(self, other, obj::ArcadeMode);
    SetOf(obj::System, kslVar_flow, kTitleFlow);
    kill(self, other, obj::Match);
    Set(self, kslVar_score_get, kNone);
    Set(self, kslVar_entries, 0);
    Set(self, kslVar_alarm, kMusicDelay, At(0));
    SetOf(make(self, other, obj::WindSurface), kslVar_image_alpha, 0.1);
    SteamTotallyCloseNetworking(self, other);
    if (IsGlobal(kslVar_g_zq_flow_is_active)) zq_reset(self, other);
    Set(self, kslVar_tournamentVariants, 0);
}

void ksl_Object_MainMenu_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    for (With w(self, other, obj::Grass); w.Next();) Call(kslFunc_event_user, self, other, 2);
    const double width = Real(self, kslVar_room_width);
    // Sways on a sine whose reach is half the room less half a view, so the 320-wide view stays
    // inside. In a room 800 wide the centre swings between 160 and 640; a full swing takes 2 pi
    // times 500, about 3142 steps.
    setCameraCenterX(self, other,
                     width / 2 + std::sin(RealOf(obj::System, kslVar_frame) / 500) * (width / 2 - 160));

    // Counts down on the title screen as well, though only the open-menu block below winds it up
    // again. Starting the match does not end this step: the code after it still runs.
    Add(self, kslVar_autoStartTimer, -1);
    if (Lt(Real(self, kslVar_autoStartTimer), 0)) {
        SetOf(obj::System, kslVar_level, Call(kslFunc_choose, self, other, kCastle, kMines, kSky, kWilds));
        SetOf(obj::System, kslVar_flow, kTitleFlow);
        startMatch(self, other);
    }

    const bool cabinet = IsOf(obj::System, kslVar_arcadeCabinet);
    if (!NumberIs(Get(self, kslVar_currentMenu), kNone) && !cabinet) {
        const Value menu = Get(self, kslVar_currentMenu);
        // selection is read inside the loop, so up and down pressed in one step are applied in
        // turn, the second from where the first left the cursor.
        for (double button : {double(inputUp), double(inputDown)}) {
            if (!pressedByAnyPlayer(self, other, {button})) continue;
            Set(self, kslVar_autoStartTimer, Get(self, kslVar_autoStartTimerMax));
            playSoundAtLoopEffect(self, other, snd::sfxChangeLevel1, RealOf(obj::Ear, kslVar_x),
                                  RealOf(obj::Ear, kslVar_y), 0, 2);
            const Value at = Get(self, kslVar_selection);
            Set(self, kslVar_selection, Eq(button, inputUp) ? ds_list_prev_value(self, other, menu.Real(), at)
                                                            : ds_list_next_value(self, other, menu.Real(), at));
        }
        if (pressedByAnyPlayer(self, other, {inputAttack, inputJump, inputLeft, inputRight}))
            Set(self, kslVar_autoStartTimer, Get(self, kslVar_autoStartTimerMax));
    }

    // Right is tested last and wins when both are pressed. A press changes a volume only with the
    // cursor on SFX or MUSIC: 0.5 becomes 0.6, and the clamp stops it at 0 and 1.
    double change = pressedByAnyPlayer(self, other, {inputLeft}) ? -0.1 : 0;
    if (pressedByAnyPlayer(self, other, {inputRight})) change = 0.1;
    if (change != 0) {
        const double selection = Real(self, kslVar_selection);
        const CompiledNameCell* volume = Eq(selection, kSfx) ? &kslVar_sfxVol : Eq(selection, kMusic) ? &kslVar_musicVol : nullptr;
        if (volume) {
            SetOf(obj::System, *volume, std::clamp(RealOf(obj::System, *volume) + change, 0.0, 1.0));
            if (volume == &kslVar_sfxVol)
                playSoundAtLoopEffect(self, other, randomScream(self, other), RealOf(obj::Ear, kslVar_x),
                                      RealOf(obj::Ear, kslVar_y), 0, 2);
            savePrefs(self, other);
        }
    }

    RequestScores(self, other);

    // The first 59 steps hear no confirm, back or Escape; the cursor moves.
    Add(self, kslVar_roomFrame, 1);
    if (Lt(Real(self, kslVar_roomFrame), kDeafSteps)) return;

    const bool confirm = pressedByAnyPlayer(self, other, {inputAccept, inputStart});
    // Nothing past this branch runs on a cabinet, so no list opens there and back is not heard; a
    // confirm without enough coins is ignored.
    if (cabinet) {
        if (confirm && hasEnoughCoins(self, other)) CabinetStart(self, other);
        return;
    }
    if (confirm) {
        playSoundAtLoopEffect(self, other, snd::sndLevel, Real(self, kslVar_x), Real(self, kslVar_y), 0);
        if (NumberIs(Get(self, kslVar_currentMenu), kNone)) {
            Set(self, kslVar_currentMenu, Get(self, kslVar_main));
            Set(self, kslVar_selection, Call(kslFunc_ds_list_find_value, self, other, Get(self, kslVar_main), 0));
            Set(self, kslVar_previousMenuSelection, Get(self, kslVar_selection));
        } else {
            Set(self, kslVar_go, 1);
        }
    }
    // Tested before back is handled: if Escape also counts as back, the press that moves the
    // cursor to QUIT does not itself quit in the same step.
    if (NumberIs(Get(self, kslVar_selection), kQuit) &&
        Call(kslFunc_keyboard_check_pressed, self, other, kEscape).True())
        Set(self, kslVar_go, 1);
    if (pressedByAnyPlayer(self, other, {inputBack})) {
        if (!Same(Get(self, kslVar_currentMenu), Get(self, kslVar_main))) {
            // Overwriting selection makes back win over a confirm in the same step. Back then puts
            // a real entry into selection before anything is drawn.
            Set(self, kslVar_selection, kBackAction);
            Set(self, kslVar_go, 1);
        } else {
            Set(self, kslVar_selection, kQuit);  // the cursor only: a second back or Escape quits
        }
    }
    // go is lowered before the entry is carried out, so one press acts once.
    if (NumberIs(Get(self, kslVar_go), 1)) {
        Set(self, kslVar_go, 0);
        CarryOut(self, other);
    }
}

void ksl_Object_MainMenu_Draw_64(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    g_GUI.width = static_cast<int>(kStripWidth);
    g_GUI.height = static_cast<int>(kStripHeight);
    // Surfaces live in video memory and can be lost, for example when the display changes, so both
    // are checked before they are drawn to, and a new handle replaces a lost one.
    for (const CompiledNameCell* surface : {&kslVar_menuSurface, &kslVar_screenSurface}) {
        if (!Call(kslFunc_surface_exists, self, other, Get(self, *surface)).True())
            Set(self, *surface, surface_create_and_clear(kStripWidth, kStripHeight));
    }
    // Wiped each time, since the rows and the open list change and old pixels would otherwise be
    // added to the scene.
    Call(kslFunc_surface_set_target, self, other, Get(self, kslVar_menuSurface));
    Call(kslFunc_draw_clear, self, other, kBlack);
    Call(kslFunc_surface_reset_target, self, other);
    drawSetNormal(self, other);
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    Colour(self, other, kWhite);

    // BEGIN is the sole entry of singlePlayer, so the selection alone tells that this screen is
    // open; logo and reel are left out.
    if (NumberIs(Get(self, kslVar_selection), kBegin)) {
        DrawLeaderboard(self, other);
        return;
    }
    Call(kslFunc_draw_sprite, self, other, spr::sNewTitle, 0, 160, 68);

    const Value menu = Get(self, kslVar_currentMenu);
    double offset = 0;
    // main and the title screen's -1 have no title, so the result is not a string and offset stays
    // 0. Otherwise the reel moves 32 to the right, clear of the title at x 70.
    const Value title = Call(kslFunc_ds_map_find_value, self, other, Get(self, kslVar_categoryStrings), menu);
    if (title.IsString()) {
        Align(self, other, 1, 1);
        Colour(self, other, kWhite);
        Call(kslFunc_draw_text_ext_transformed, self, other, 70, 116, title, 0, 200, 1.5, 1.5, 0);
        offset = kTitleOffset;
    }
    if (NumberIs(menu, kNone)) {
        drawSetNormal(self, other);
        Align(self, other, 1, 1);
        if (Lt(Mod(RealOf(obj::System, kslVar_frame), 120), 60))
            Call(kslFunc_draw_text, self, other, 160, 130, pressStart(self, other));
    } else {
        const double n = ListSize(self, other, menu.Real());
        const double k = Call(kslFunc_ds_list_find_index, self, other, menu, Get(self, kslVar_selection)).Real();
        // DrawReel copies what DrawStrip has just drawn, so the order matters. k is the selected
        // row, or -1 if the list lacks the selection, in which case no row is highlighted.
        DrawStrip(self, other, menu, n, k);
        DrawReel(self, other, n, k, offset);
    }
    // Shown for the first 300 of every 900 steps, five seconds in fifteen.
    if (IsOf(obj::System, kslVar_arcadeCabinet) && Lt(Mod(RealOf(obj::System, kslVar_frame), 900), 300)) {
        Align(self, other, 0, 2);
        Colour(self, other, kWhite);
        Call(kslFunc_draw_text, self, other, 10, 195, kCabinetNotice);
    }
}

// The title music, three seconds after the menu.
void ksl_Object_MainMenu_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_instance_create, self, other, 0, 0, obj::MainMenuMusic);
}

// In the platform's event numbering this is a left button release anywhere on the screen.
void ksl_Object_MainMenu_Mouse_56(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Exists(self, other, obj::ConfigureControlsButton)) make(self, other, obj::ConfigureControlsButton);
}

// The leaderboard rows of the menu's request; every failure leaves the rows.
void ksl_Object_MainMenu_Other_69(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // Replies to other Steam requests can arrive in this event too, so only the one whose id
    // matches the stored request is read.
    const Value event = Get(self, kslVar_async_load);
    if (!Same(Call(kslFunc_ds_map_find_value, self, other, event, "id"), Get(self, kslVar_score_get))) return;
    Call(kslFunc_show_debug_message, self, other, "getting scores");
    if (!Call(kslFunc_ds_map_exists, self, other, event, "entries").True()) {
        Call(kslFunc_show_debug_message, self, other, "can't find entries ds_map)");
        return;
    }
    // The reply holds JSON text under "entries"; decoded, it is a map with a list under the same
    // name, holding one map with name and score per row.
    const Value decoded =
        Call(kslFunc_json_decode, self, other, Call(kslFunc_ds_map_find_value, self, other, event, "entries"));
    if (NumberIs(decoded, -1)) {
        Call(kslFunc_show_debug_message, self, other, "map could not be decoded");
        return;
    }
    if (Call(kslFunc_ds_map_exists, self, other, decoded, "entries").True()) {
        const Value rows = Call(kslFunc_ds_map_find_value, self, other, decoded, "entries");
        const double count = ListSize(self, other, rows.Real());
        // The count and the arrays are filled within this one event, so DrawLeaderboard does not
        // meet a half-filled set. An empty list gives 0 and no rows.
        Set(self, kslVar_entries, count);
        Value line = Call(kslFunc_string, self, other, count);
        line += Value(" entries");
        Call(kslFunc_show_debug_message, self, other, line);
        for (double i = 0; i < count; ++i) {
            const Value row = Call(kslFunc_ds_list_find_value, self, other, rows, i);
            Set(self, kslVar_steam_name, Call(kslFunc_ds_map_find_value, self, other, row, "name"), At(i));
            Set(self, kslVar_steam_score, Call(kslFunc_ds_map_find_value, self, other, row, "score"), At(i));
        }
    }
    // Destroying the root also frees the list and row maps nested in it; names and scores were
    // taken out above.
    Call(kslFunc_ds_map_destroy, self, other, decoded);
}

// Room end: an instance that goes away with its room gets no Destroy event, so the handles are
// released here.
void ksl_Object_MainMenu_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}

// Game end. If the room end came first, the handles are already -1 and nothing is freed twice.
void ksl_Object_MainMenu_Other_3(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}

void ksl_Object_MainMenu_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Release(self, other);
}
