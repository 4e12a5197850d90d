// System: the game's one persistent controller. Its create event sets the
// globals and the game's variables and leaves the start-up room; its begin
// step drives every frame; it owns the 320 x 200 GUI surface that others
// draw on and that its draw GUI event shows.
#include "GameCode.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Window.h"
#include "IO/IO_Builtins.h"
#include "Run/Run_Main.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "fencer/FencerStatesAndStances.h"
#include "input/ButtonQueries.h"
#include "input/Polling.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "modes/CabinetCoinsAndEarnings.h"
#include "modes/DrawingScriptsAndPlayerIcons.h"
#include "modes/Flows.h"
#include "modes/PlayerColoursAndTimeText.h"
#include "modes/Preferences.h"
#include "modes/StatisticsDatabase.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"
#include "netplay/LegacyNetworkMessages.h"
#include "presentation/Colours.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "presentation/DrawingEffectScripts.h"
#include "presentation/StringUtilities.h"
#include "presentation/VolumeControl.h"
#include "stages/Levels.h"
#include "zq/inputs/NamedInputQueries.h"
#include "zq/sessions/SteamExtensionScriptSide.h"

using namespace ksl;

namespace {

constexpr double kGuiWidth = 320, kGuiHeight = 200;
#ifdef GORVATH_ARCADE_CABINET
constexpr bool kCabinetBuild = true;
#else
constexpr bool kCabinetBuild = false;
#endif
constexpr double kBuildDate = 42997.1738334817;  // the caption's fixed build date
constexpr double kBufferFixed = 0;
enum Key { kAnyKey = 1, kEnter = 13, kEscape = 27, kT = 84, kNumpadPlus = 107, kF1 = 112, kF10 = 121 };
enum Button { kJump = 4, kStart = 10 };

bool Desktop(CInstance* self) { return !Is(self, kslVar_arcadeCabinet); }
bool DebugMode(CInstance* self) { return Eq(Real(self, kslVar_debug_mode), 1); }
bool KeyPressed(CInstance* self, CInstance* other, int key) {
    return Call(kslFunc_keyboard_check_pressed, self, other, key).True();
}
void Flip(CInstance* self, const CompiledNameCell& var) { Set(self, var, Is(self, var) ? 0 : 1); }

// Without a window the game has the focus; nothing suspends a Linux
// desktop program, so the system never reports the game as paused.
bool HasFocus(CInstance* self, CInstance* other) {
    return Window_HasFocus() && !CallIfPresent(kslFunc_os_is_paused, self, other).True();
}

// Pauses a running match that lost the focus; true while the game is
// paused (the sound then stays muted).
bool KeepPaused(CInstance* self, CInstance* other) {
    if (!HasFocus(self, other) && pausingIsAppropriate(self, other)) pause(self, other);
    if (paused(self, other)) {
        mute(self, other);
        return true;
    }
    unMute(self, other);
    return false;
}

// The Steam extension's functions answer 0, as a missing library does,
// while the game data declares no extension.
Value SteamNet(CInstance* self, CInstance* other, const CompiledNameCell& fn) {
    return fn.id >= 0 ? Call(fn, self, other) : Value(0);
}

// What the caption says of the Steam extension.
Value ExtensionStatus(CInstance* self, CInstance* other) {
    Value flags = SteamNet(self, other, kslFunc_steam_net_api_flags);
    if (!flags.IsNumber() || !Eq(flags.Real(), 0)) return Value("All good!");
    if (!SteamNet(self, other, kslFunc_steam_net_is_available).True()) return Value("Extension is not loaded.");
    if (!SteamNet(self, other, kslFunc_steam_net_is_ready).True()) return Value("Extension failed to initialize.");
    if (!steam_net_check_version(self, other)) return Value("Extension version mismatch.");
    return Value("");  // loaded, ready and of the right version, yet no interface reached
}

// The fixed build date as "2017-09-19 04:10".
Value BuildDateText(CInstance* self, CInstance* other) {
    auto part = [&](const CompiledNameCell& fn, bool pad) {
        Value text = Call(kslFunc_string, self, other, Call(fn, self, other, kBuildDate));
        return pad ? string_lpad(self, other, text, 2, "0") : text;
    };
    Value date = part(kslFunc_date_get_year, false);
    for (auto [separator, fn] : {std::pair{"-", &kslFunc_date_get_month}, {"-", &kslFunc_date_get_day},
                                 {" ", &kslFunc_date_get_hour}, {":", &kslFunc_date_get_minute}}) {
        date += Value(separator);
        date += part(*fn, true);
    }
    return date;
}

// Full screen follows the preference, then the caption names the build
// date and the Steam extension's state.
void SetUpWindow(CInstance* self, CInstance* other) {
    bool windowed = Is(self, kslVar_windowed);
    if (Window_GetFullscreen() == windowed) Window_SetFullscreen(!windowed);
    Value values[] = {BuildDateText(self, other), ExtensionStatus(self, other)};
    ScriptValue* pointers[] = {values[0].Raw(), values[1].Raw()};
    Window_ApplyCaption(sfmt(self, other, "Gorvath (%) %", 2, pointers).Text());
}

Value NewList(CInstance* self, CInstance* other) { return Call(kslFunc_ds_list_create, self, other); }
Value NewMap(CInstance* self, CInstance* other) { return Call(kslFunc_ds_map_create, self, other); }

}  // namespace

void ksl_Object_System_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    // The cabinet's coin counters; no period booked in the ledger yet.
    Set(self, kslVar_arcadeCabinet, kCabinetBuild ? 1 : 0);
    Set(self, kslVar_earningsBooked, 0);
    Set(self, kslVar_coins, 0);
    Set(self, kslVar_coinsPerPlay, 1);
    Set(self, kslVar_powerOnDate,
        Call(kslFunc_date_date_string, self, other, Call(kslFunc_date_current_datetime, self, other)));
    Set(self, kslVar_powerOffDate, "");
    Set(self, kslVar_coinsCollected, 0);
    Set(self, kslVar_totalCoinsCollected, 0);
    if (!Desktop(self)) readEarnings(self, other, "earnings.txt");

    Call(kslFunc_draw_clear, self, other, kWhite);
    Set(self, kslVar_steam, 1);
    Set(self, kslVar_online, Get(self, kslVar_steam));
    Set(self, kslVar_frame, 0);
    Set(self, kslVar_metaFrame, 0);
    Call(kslFunc_show_debug_message, self, other, "GORVATH Test Build 67");
    Set(self, kslVar_SavedWorkingDirectory, Get(self, kslVar_working_directory));
    database_create(self, other);
    database_load(self, other);

    // Cloud saving and the legacy online game.
    Set(self, kslVar_tryToLoadCloud, 1);
    for (const CompiledNameCell* var : {&kslVar_tryToSaveCloud, &kslVar_cloudLoaded, &kslVar_cloudSaved,
                                        &kslVar_server, &kslVar_requestedState}) {
        Set(self, *var, 0);
    }
    Set(self, kslVar_lastFrameSentLocalInput, -1);
    Set(self, kslVar_goToRoom, -1);
    if (Desktop(self)) make(self, other, obj::SteamNetworkingTest);
    Set(self, kslVar_outgoingBuffer, Call(kslFunc_buffer_create, self, other, 1024, kBufferFixed, 1));
    Set(self, kslVar_lobbies, NewList(self, other));
    Set(self, kslVar_lobbyStrings, NewMap(self, other));
    Set(self, kslVar_typing, 0);
    for (const CompiledNameCell* var : {&kslVar_chatLog, &kslVar_chatTimes, &kslVar_chatColors}) {
        Set(self, *var, NewList(self, other));
    }
    Set(self, kslVar_peerTimeoutCounter, 0);
    Set(self, kslVar_directGrid, pollJoysticks(self, other));

    for (const CompiledNameCell* var : {&kslVar_SHOWFPS, &kslVar_showInputs, &kslVar_SHOWSTATES, &kslVar_SHOWLAYERS}) {
        Set(self, *var, 0);
    }
    SetGlobal(kslVar_RELEASE_MODE, 4);
    SetGlobal(kslVar_roomSpeed, 60);
    init_fpsAvg(self, other);
    Set(self, kslVar_level, kCastle);
    Set(self, kslVar_time_limit, 0);
    Set(self, kslVar_freezeTimer, 0);
    SetGlobal(kslVar_roomCode, -1);
    SetGlobal(kslVar_cam_x, 0);
    SetGlobal(kslVar_cam_y, 0);
    Set(self, kslVar_musicVol, 1);
    Set(self, kslVar_sfxVol, 1);
    SetGlobal(kslVar_prevMusicVol, 1);
    SetGlobal(kslVar_prevSfxVol, 1);
    Set(self, kslVar_MUSIC, -1);
    SetGlobal(kslVar_nextSoundVolume, 1);
    make(self, other, obj::Ear);

    // The GUI layer is the size of the rooms' view.
    g_GUI.width = static_cast<int>(kGuiWidth);
    g_GUI.height = static_cast<int>(kGuiHeight);
    Set(self, kslVar_gui, -1);
    Set(self, kslVar_vsync, 0);
    Set(self, kslVar_FEEDBACK, 1);
    Set(self, kslVar_specialEffects, 1);
    Set(self, kslVar_aperture, 1);
    setLightingLightDarkAlpha(self, other, 140, 0, 0.5);
    Set(self, kslVar_pauseSurface, -1);
    for (int32_t companion : {obj::BackgroundObject, obj::Particles, obj::PlayerOutlines}) make(self, other, companion);

    // Preferences, the win records and the clash priorities.
    Set(self, kslVar_details, NewList(self, other));
    for (int detail : {9000, 9001, 9002}) Call(kslFunc_ds_list_add, self, other, Get(self, kslVar_details), detail);
    Set(self, kslVar_detail, Call(kslFunc_ds_list_find_value, self, other, Get(self, kslVar_details), 0));
    Set(self, kslVar_windowed, 1);
    Set(self, kslVar_flashing, 1);
    Set(self, kslVar_winningPlayerHistory, NewList(self, other));
    for (int player = 1; player <= 2; ++player) {
        Set(self, kslVar_wins, NewMap(self, other), At(player));
        for (int level : {20, 21, 22, 23}) Call(kslFunc_ds_map_add, self, other, Get(self, kslVar_wins, At(player)), level, 0);
    }
    Set(self, kslVar_flow, kLocalFlow);
    Set(self, kslVar_priorityList, NewList(self, other));
    for (double state : {st::lunging, st::punching, st::secondPunching, st::fencing, st::diveKick, st::sweepKick,
                         st::craneStanceKicking}) {
        Call(kslFunc_ds_list_add, self, other, Get(self, kslVar_priorityList), state);
    }

    // The variants: only throws and dive kicks on.
    Set(self, kslVar_throws, 1);
    Set(self, kslVar_divekicks, 1);
    for (const CompiledNameCell* var :
         {&kslVar_noSwords, &kslVar_lowGravity, &kslVar_suddenDeathOnly, &kslVar_throwsOnly, &kslVar_babyMode,
          &kslVar_skippyMode, &kslVar_turboMode, &kslVar_slowMode, &kslVar_spineSwords, &kslVar_boomerangSwords,
          &kslVar_trails}) {
        Set(self, *var, 0);
    }

    if (Desktop(self)) loadPrefs(self, other);
    loadMiscPrefs(self, other);
    if (Desktop(self)) SetUpWindow(self, other);
    SetGlobal(kslVar_acceptedInvite, 0);
    Set(self, kslVar_isReady, 0, At(0));
    Set(self, kslVar_isReady, 0, At(1));
    if (Desktop(self)) AcceptedInvite(self, other);
    if (!True(GlobalReal(kslVar_acceptedInvite))) Call(kslFunc_room_goto_next, self, other);
}

// The frame driver: the GUI surface, the legacy networking tick, the input
// grid, the focus pause, then one engine step's match frames and the keys
// of the cabinet, the title screen and the pause.
void ksl_Object_System_Step_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Surface_Exists(Int(Real(self, kslVar_gui)))) Set(self, kslVar_gui, surface_create_and_clear(kGuiWidth, kGuiHeight));
    surface_clear(Real(self, kslVar_gui));
    for (With w(self, other, obj::SteamNetworkingTest); w.Next();) Call(kslFunc_event_user, self, other, 0);
    if (Window_HasFocus()) {
        Call(kslFunc_ds_grid_destroy, self, other, Get(self, kslVar_directGrid));
        Set(self, kslVar_directGrid, pollJoysticks(self, other, 1));
    }
    if (KeepPaused(self, other)) return;

    Add(self, kslVar_metaFrame, 1);
    updateSystemFrame(self, other);
    if (KeyPressed(self, other, kF10) && !Desktop(self)) insertCoin(self, other);

    if (Eq(Real(self, kslVar_flow), kTitleFlow) &&
        (KeyPressed(self, other, kAnyKey) || True(keyweave_pressed_any_player(self, other, kJump))) &&
        Exists(self, other, obj::Match)) {
        kill(self, other, obj::Match);
    }
    for (int player = 0; player <= 1; ++player) {
        bool pressed = KeyPressed(self, other, kEscape) || True(zq_button_pressed_async(self, other, player, kStart));
        if (!pressed || !Exists(self, other, obj::Match) || !Gt(RealOf(obj::System, kslVar_frame), 30)) continue;
        switch (Int(Real(self, kslVar_flow))) {
        case kArcadeFlow:
        case kLadderFlow:
        case kLocalFlow:
        case kLobbyFlow:
        case kTutorialFlow: pause(self, other); break;
        case kCountDownFlow:
            if (Exists(self, other, obj::Tournament)) pause(self, other);
            break;
        default: break;
        }
    }
}

// The focus pause and the mute again; then the F1 readout, the frame-rate
// average, the room's fade-in, Steam's screenshots and the chat line limit.
void ksl_Object_System_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (KeepPaused(self, other)) return;
    Set(self, kslVar_SHOWFPS, Call(kslFunc_keyboard_check, self, other, kF1).True() ? 1 : 0);
    update_fpsAvg(self, other);
    Add(self, kslVar_aperture, -0.1);
    if (CallIfPresent(kslFunc_steam_initialised, self, other).True() &&
        CallIfPresent(kslFunc_steam_is_screenshot_requested, self, other).True()) {
        CallIfPresent(kslFunc_screen_save, self, other, "steamshot.png");
        CallIfPresent(kslFunc_steam_send_screenshot, self, other, "steamshot.png", kGuiWidth, kGuiHeight);
    }
    if (Is(self, kslVar_typing)) {
        Set(self, kslVar_keyboard_string, Call(kslFunc_string_copy, self, other, Get(self, kslVar_keyboard_string), 0, 22));
    }
}

// Once started by someone, every 60 steps: the frame-rate average.
void ksl_Object_System_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, 60, At(0));
    if (paused(self, other)) return;
    Set(self, kslVar_fpsAvg, Real(self, kslVar_fpsAvg) / 60);
    Call(kslFunc_show_debug_message, self, other, Get(self, kslVar_fpsAvg));
    Set(self, kslVar_fpsAvg, 0);
}

// Each room starts a frame-rate window and fades in from black.
void ksl_Object_System_Other_4(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    reset_fpsAvgTimer(self, other);
    Set(self, kslVar_aperture, 1);
    setLightingLightDarkAlpha(self, other, 140, 0, 0.15);
}

// The game's end: earnings, what the create event made, then game_end.
void ksl_Object_System_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Desktop(self)) writeEarnings(self, other, "earnings.txt");
    int32_t gui = Int(Real(self, kslVar_gui));
    if (Surface_Exists(gui)) Surface_Free(gui, false);
    for (int32_t companion : {obj::Ear, obj::PlayerOutlines, obj::Particles, obj::BackgroundObject}) {
        kill(self, other, companion);
    }
    database_free(self, other);
    for (const CompiledNameCell* list : {&kslVar_priorityList, &kslVar_winningPlayerHistory}) {
        Call(kslFunc_ds_list_destroy, self, other, Get(self, *list));
    }
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_wins, At(1)));
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_wins, At(2)));
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_lobbies));
    Call(kslFunc_ds_map_destroy, self, other, Get(self, kslVar_lobbyStrings));
    Call(kslFunc_buffer_delete, self, other, Get(self, kslVar_outgoingBuffer));
    kill(self, other, obj::SteamNetworkingTest);
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_chatLog));
    Call(kslFunc_ds_list_destroy, self, other, Get(self, kslVar_chatTimes));
    Call(kslFunc_game_end, self, other);
}

// Empty, so that the instance itself is never drawn.
void ksl_Object_System_Draw_0(CInstance*, CInstance*) {}

// The GUI surface with the title prompt, the frame rate and the black
// fade cover, drawn over the whole GUI layer.
void ksl_Object_System_Draw_64(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    int32_t gui = Int(Real(self, kslVar_gui));
    Surface_SetTarget(0, gui);
    // Title screen: the picture, and the prompt for 60 frames of every 120.
    if (Eq(Real(self, kslVar_flow), kTitleFlow) && Exists(self, other, obj::Match)) {
        if (CSprite* title = Sprite_Get(spr::sNewTitle)) title->Draw(0, 160, 36);
        if (Lt(Mod(Real(self, kslVar_frame), 120), 60)) {
            drawSetNormal(self, other);
            drawSetHV(self, other, 1, 2);
            Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
            drawTextXYXScaleYScaleAngleColorOutlinecolor(self, other, pressStart(self, other), 160, 188, 1, 1, 0,
                                                         kWhite, 0);
        }
    }
    Call(kslFunc_draw_set_font, self, other, fnt::fMenu);
    consoleStyle(self, other);
    if (Is(self, kslVar_SHOWFPS)) CallIfPresent(kslFunc_draw_text, self, other, 10, 184, Fps);
    double aperture = Real(self, kslVar_aperture);
    if (Gt(aperture, 0)) {
        Draw_SetAlpha(static_cast<float>(aperture));
        Draw_RectangleColour(0, 0, kGuiWidth, kGuiHeight, 0, 0, 0, 0, false);
        drawSetNormal(self, other);
    }
    Surface_ResetTarget();
    Surface_Draw(gui, 0, 0);
}

// Debug switches (debug mode only).
void ksl_Object_System_KeyPress_113(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    if (DebugMode(self)) Flip(self, kslVar_showInputs);
}

void ksl_Object_System_KeyPress_114(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    if (DebugMode(self)) Flip(self, kslVar_SHOWSTATES);
}

void ksl_Object_System_KeyPress_116(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!DebugMode(self)) return;
    SetEach(self, other, obj::SteamNetworkingTest, kslVar_visible, IsOf(obj::SteamNetworkingTest, kslVar_visible) ? 0 : 1);
}

void ksl_Object_System_KeyPress_122(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    if (DebugMode(self)) Flip(self, kslVar_SHOWLAYERS);
}

// F4: full screen on or off; the preference `windowed` stays as it was.
void ksl_Object_System_KeyPress_115(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Window_SetFullscreen(!Window_GetFullscreen());
    savePrefs(self, other);
}

// Numpad +: a screenshot named by a random number (debug mode only).
void ksl_Object_System_KeyPress_107(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!DebugMode(self)) return;
    Value name("img_");
    name += Call(kslFunc_string, self, other, Call(kslFunc_irandom, self, other, 1000));
    name += Value(".png");
    CallIfPresent(kslFunc_screen_save, self, other, name);
}

// T starts a chat line (debug mode only).
void ksl_Object_System_KeyPress_84(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    if (!DebugMode(self) || Is(self, kslVar_typing)) return;
    Set(self, kslVar_keyboard_string, "");
    Set(self, kslVar_typing, 1);
}

// Enter ends the chat line; a line with text goes out and is cleared.
void ksl_Object_System_KeyPress_13(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Is(self, kslVar_typing)) return;
    Value text = Call(kslFunc_string_replace, self, other, Get(self, kslVar_keyboard_string), "#", "");
    if (!Same(text, Value(""))) {
        SendChat(self, other);
        Set(self, kslVar_keyboard_string, "");
    }
    Set(self, kslVar_typing, 0);
}
