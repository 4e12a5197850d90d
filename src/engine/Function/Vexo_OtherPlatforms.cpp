// The player launcher, the runner switch, and the built-ins of other
// platforms: phones, Windows 8 apps, push notifications and consoles. The
// services are missing here; each answers with a fixed value and, for the
// phone, Windows 8 and push families, a console line that says so.
#include <cstring>
#include <string>

#include "Code/Console.h"
#include "Code/ErrorReport.h"
#include "Core/RunOptions.h"
#include "Function/Function_Args.h"
#include "Function/Vexo_Functions.h"

namespace {

using fixed_answer::M;
using fixed_answer::U;
using fixed_answer::Z;
const char* const kPhone = "Windows Phone functionality not supported on this platform\n";
const char* const kWindows8 = "Windows8 functionality not supported\n";
const char* const kPush = "Push notification functionality not supported on this platform\n";

// ---- Launcher and runner switches -------------------------------------------------------

// The game must be a file of the program folder; the runner refuses any
// other (with its console line) and nothing changes then.
VEXO_BUILTIN(F_PlayerRun) {
    const char* game = Arg_GetString(arg, 0);
    const char* saveDirectory = Arg_GetString(arg, 1);
    if (g_PlatformRunnerServices.requestGameChange)
        g_PlatformRunnerServices.requestGameChange(game ? game : "", saveDirectory ? saveDirectory : "");
}

VEXO_BUILTIN(F_PlayerLaunchArgs) {
    ScriptValue_SetString(result, g_RunOptions.hasLaunchArgs ? g_RunOptions.launchArgs.c_str() : "");
}

VEXO_BUILTIN(F_PlayerRestarted) {
    bool first = !g_PlatformRunnerServices.isFirstRun || g_PlatformRunnerServices.isFirstRun();
    ScriptValue_SetReal(result, first ? 0 : 1);
}

// On at 0.5 or more selects the fast accessors without bound tests.
VEXO_BUILTIN(F_ReleaseMode) {
    bool checked = Arg_GetReal(arg, 0) < 0.5;
    if (g_PlatformRunnerServices.setReleaseMode) g_PlatformRunnerServices.setReleaseMode(checked);
}

VEXO_BUILTIN(F_StubReal) { ScriptValue_SetReal(result, 0); }
VEXO_BUILTIN(F_StubString) { ScriptValue_SetString(result, ""); }

// The power and orientation services of phones; none here.
VEXO_BUILTIN(F_PowerSave) { Arg_GetBool(arg, 0); }
VEXO_BUILTIN(F_LockOrientation) {
    Arg_GetReal(arg, 0);
    ScriptValue_SetReal(result, 0);
}

// ---- Windows Phone tiles -------------------------------------------------------------------

struct TileText {
    const char* name;
    const char* parameter;
};
const TileText kTileTexts[] = {
    {"winphone_tile_title", "title"},
    {"winphone_tile_back_title", "title"},
    {"winphone_tile_back_content", "content"},
    {"winphone_tile_back_content_wide", "content"},
    {"winphone_tile_front_image", "filename"},
    {"winphone_tile_front_image_small", "filename"},
    {"winphone_tile_front_image_wide", "filename"},
    {"winphone_tile_back_image", "filename"},
    {"winphone_tile_back_image_wide", "filename"},
    {"winphone_tile_icon_image", "filename"},
    {"winphone_tile_small_icon_image", "filename"},
    {"winphone_tile_small_background_image", "filename"},
};

VEXO_BUILTIN(F_TileText) {
    ScriptValue_SetReal(result, 0);
    if (argc == 1 && arg[0].kind == ValueKind::String) return g_OutputConsole.Output("%s", kPhone);
    const char* name = Builtin_Current ? Builtin_Current->name : "";
    for (const TileText& t : kTileTexts)
        if (strcmp(t.name, name) == 0) g_OutputConsole.Output("incorrect arguments to %s( %s )\n", name, t.parameter);
}

VEXO_BUILTIN(F_TileCycleImages) {
    ScriptValue_SetReal(result, 0);
    if (argc >= 1 && argc <= 9 && arg[0].kind == ValueKind::String) return g_OutputConsole.Output("%s", kPhone);
    g_OutputConsole.Output(
        "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n");
    Error_ReportRuntime("Illegal argument count", false);
}

const FixedBuiltin kTileRows[] = {
    {"winphone_tile_count", 1, "", U, kPhone},
    {"winphone_tile_background_color", 1, "", U, kPhone},
    {"winphone_tile_background_colour", 1, "", U, kPhone},
    {"winphone_tile_wide_content", 2, "", Z, kPhone},
};

const FixedBuiltin kWindows8Rows[] = {
    {"win8_livetile_tile_notification", 4, "", Z, kWindows8},
    {"win8_livetile_tile_clear", 0, "", Z, kWindows8},
    {"win8_livetile_badge_notification", 1, "", Z, kWindows8},
    {"win8_livetile_badge_clear", 0, "", Z, kWindows8},
    {"win8_livetile_queue_enable", 1, "", Z, kWindows8},
    {"win8_appbar_enable", 1, "", Z, kWindows8},
    {"win8_appbar_add_element", 6, "", Z, kWindows8},
    {"win8_appbar_remove_element", 1, "", Z, kWindows8},
    {"win8_share_image", 3, "", Z, kWindows8},
    {"win8_share_screenshot", 2, "", Z, kWindows8},
    {"win8_share_file", 3, "", Z, kWindows8},
    {"win8_share_url", 3, "", Z, kWindows8},
    {"win8_share_text", 3, "", Z, kWindows8},
    {"win8_settingscharm_add_entry", 2, "", Z, kWindows8},
    {"win8_settingscharm_add_html_entry", 3, "", Z, kWindows8},
    {"win8_settingscharm_add_xaml_entry", 4, "", Z, kWindows8},
    {"win8_settingscharm_set_xaml_property", 4, "", Z, kWindows8},
    {"win8_settingscharm_get_xaml_property", 3, "", Z, kWindows8},
    {"win8_settingscharm_remove_entry", 1, "", Z, kWindows8},
    {"win8_search_enable", 1, "", Z, kWindows8},
    {"win8_search_disable", 0, "", Z, kWindows8},
    {"win8_search_add_suggestions", 1, "", Z, kWindows8},
    {"win8_device_touchscreen_available", 0, "", Z, kWindows8},
    {"win8_secondarytile_pin", 8, "", Z, kWindows8},
    {"win8_secondarytile_delete", 1, "", Z, kWindows8},
    {"win8_secondarytile_badge_notification", 2, "", Z, kWindows8},
    {"win8_livetile_notification_begin", 1, "", Z, kWindows8},
    {"win8_livetile_notification_secondary_begin", 2, "", Z, kWindows8},
    {"win8_livetile_notification_expiry", 1, "", Z, kWindows8},
    {"win8_livetile_notification_tag", 1, "", Z, kWindows8},
    {"win8_livetile_notification_text_add", 1, "", Z, kWindows8},
    {"win8_livetile_notification_image_add", 1, "", Z, kWindows8},
    {"win8_livetile_notification_end", 0, "", Z, kWindows8},
};

const FixedBuiltin kPushRows[] = {
    {"push_local_notification", 4, "", Z, kPush},
    {"push_get_first_local_notification", 1, "", M, nullptr},
    {"push_get_next_local_notification", 1, "", M, nullptr},
    {"push_cancel_local_notification", 1, "", M, nullptr},
};

const FixedBuiltin kOtherPlatformRows[] = {
    {"ps4_share_screenshot_enable", 1, "", M, nullptr},
    {"ps4_share_video_enable", 1, "", M, nullptr},
    {"xboxone_get_user_count", 0, "", M, nullptr},
    {"xboxone_get_user", 1, "", M, nullptr},
    {"xboxone_get_activating_user", 1, "", M, nullptr},
    {"xboxone_user_is_active", 1, "", M, nullptr},
    {"xboxone_user_is_guest", 1, "", M, nullptr},
    {"xboxone_user_is_signed_in", 1, "", M, nullptr},
    {"xboxone_user_is_remote", 1, "", M, nullptr},
    {"xboxone_gamedisplayname_for_user", 1, "", M, nullptr},
    {"xboxone_appdisplayname_for_user", 1, "", M, nullptr},
    {"xboxone_user_id_for_user", 1, "", M, nullptr},
    {"xboxone_agegroup_for_user", 1, "", M, nullptr},
    {"xboxone_gamerscore_for_user", 1, "", M, nullptr},
    {"xboxone_reputation_for_user", 1, "", M, nullptr},
    {"xboxone_user_for_pad", 1, "", M, nullptr},
    {"xboxone_pad_count_for_user", 1, "", M, nullptr},
    {"xboxone_pad_for_user", 2, "", M, nullptr},
    {"xboxone_sponsor_for_user", 2, "", M, nullptr},
    {"xboxone_show_account_picker", 2, "", M, nullptr},
    {"xboxone_sprite_add_from_gamerpicture", 4, "", M, nullptr},
    {"xboxone_show_profile_card_for_user", 2, "", M, nullptr},
    {"xboxone_generate_player_session_id", 0, "", M, nullptr},
    {"xboxone_set_savedata_user", 1, "", M, nullptr},
    {"xboxone_get_savedata_user", 0, "", M, nullptr},
    {"xboxone_get_file_error", 0, "", M, nullptr},
    {"xboxone_was_terminated", 0, "", M, nullptr},
    {"xboxone_is_suspending", 0, "", M, nullptr},
    {"xboxone_is_constrained", 0, "", M, nullptr},
    {"xboxone_suspend", 0, "", M, nullptr},
    {"xboxone_show_help", 1, "", M, nullptr},
    {"xboxone_check_privilege", 3, "", M, nullptr},
    {"xboxone_fire_event", -1, "", M, nullptr},
    {"xboxone_get_stats_for_user", -1, "", M, nullptr},
    {"xboxone_stats_setup", 2, "", M, nullptr},
    {"xboxone_set_rich_presence", 3, "", M, nullptr},
    {"xboxone_matchmaking_create", 4, "", M, nullptr},
    {"xboxone_matchmaking_find", 3, "", M, nullptr},
    {"xboxone_matchmaking_start", 1, "", M, nullptr},
    {"xboxone_matchmaking_stop", 1, "", M, nullptr},
    {"xboxone_matchmaking_session_get_users", 1, "", M, nullptr},
    {"xboxone_matchmaking_session_leave", 1, "", M, nullptr},
    {"xboxone_matchmaking_send_invites", 3, "", M, nullptr},
    {"xboxone_matchmaking_set_joinable_session", 2, "", M, nullptr},
    {"xboxone_matchmaking_join_invite", 4, "", M, nullptr},
    {"xboxone_chat_add_user_to_channel", 2, "", M, nullptr},
    {"xboxone_chat_remove_user_from_channel", 2, "", M, nullptr},
    {"xboxone_chat_set_muted", 1, "", M, nullptr},
    {"xboxone_set_service_configuration_id", 1, "", M, nullptr},
    {"xboxone_read_player_leaderboard", 4, "", M, nullptr},
    {"xboxlive_get_user_count", 0, "", M, nullptr},
    {"xboxlive_get_user", 1, "", M, nullptr},
    {"xboxlive_get_activating_user", 1, "", M, nullptr},
    {"xboxlive_user_is_active", 1, "", M, nullptr},
    {"xboxlive_user_is_guest", 1, "", M, nullptr},
    {"xboxlive_user_is_signed_in", 1, "", M, nullptr},
    {"xboxlive_user_is_signing_in", 1, "", M, nullptr},
    {"xboxlive_user_is_remote", 1, "", M, nullptr},
    {"xboxlive_gamedisplayname_for_user", 1, "", M, nullptr},
    {"xboxlive_appdisplayname_for_user", 1, "", M, nullptr},
    {"xboxlive_gamertag_for_user", -1, "", M, nullptr},
    {"xboxlive_user_id_for_user", 1, "", M, nullptr},
    {"xboxlive_agegroup_for_user", 1, "", M, nullptr},
    {"xboxlive_gamerscore_for_user", 1, "", M, nullptr},
    {"xboxlive_reputation_for_user", 1, "", M, nullptr},
    {"xboxlive_user_for_pad", 1, "", M, nullptr},
    {"xboxlive_pad_count_for_user", 1, "", M, nullptr},
    {"xboxlive_pad_for_user", 2, "", M, nullptr},
    {"xboxlive_sponsor_for_user", 2, "", M, nullptr},
    {"xboxlive_show_account_picker", 2, "", M, nullptr},
    {"xboxlive_sprite_add_from_gamerpicture", 4, "", M, nullptr},
    {"xboxlive_show_profile_card_for_user", 2, "", M, nullptr},
    {"xboxlive_generate_player_session_id", 0, "", M, nullptr},
    {"xboxlive_read_player_leaderboard", 4, "", M, nullptr},
    {"xboxlive_set_savedata_user", 1, "", M, nullptr},
    {"xboxlive_get_savedata_user", 0, "", M, nullptr},
    {"xboxlive_get_file_error", 0, "", M, nullptr},
    {"uwp_was_terminated", 0, "", M, nullptr},
    {"uwp_is_suspending", 0, "", M, nullptr},
    {"uwp_is_constrained", 0, "", M, nullptr},
    {"uwp_suspend", 0, "", M, nullptr},
    {"uwp_show_help", 1, "", M, nullptr},
    {"uwp_check_privilege", 3, "", M, nullptr},
    {"xboxlive_fire_event", -1, "", M, nullptr},
    {"xboxlive_get_stats_for_user", -1, "", M, nullptr},
    {"xboxlive_stats_setup", 2, "", M, nullptr},
    {"xboxlive_set_rich_presence", 3, "", M, nullptr},
    {"xboxlive_matchmaking_create", 4, "", M, nullptr},
    {"xboxlive_matchmaking_find", 3, "", M, nullptr},
    {"xboxlive_matchmaking_start", 1, "", M, nullptr},
    {"xboxlive_matchmaking_stop", 1, "", M, nullptr},
    {"xboxlive_matchmaking_session_get_users", 1, "", M, nullptr},
    {"xboxlive_matchmaking_session_leave", 1, "", M, nullptr},
    {"xboxlive_matchmaking_send_invites", 3, "", M, nullptr},
    {"xboxlive_matchmaking_set_joinable_session", 2, "", M, nullptr},
    {"xboxlive_matchmaking_join_invite", 4, "", M, nullptr},
    {"xboxlive_chat_add_user_to_channel", 2, "", M, nullptr},
    {"xboxlive_chat_remove_user_from_channel", 2, "", M, nullptr},
    {"xboxlive_chat_set_muted", 2, "", M, nullptr},
    {"xboxlive_set_service_configuration_id", 1, "", M, nullptr},
    {"psn_get_leaderboard_score_range", 4, "", M, nullptr},
    {"psn_default_user_name", 0, "", M, nullptr},
    {"psn_name_for_pad", 1, "", M, nullptr},
    {"psn_unlock_trophy", 2, "", M, nullptr},
    {"psn_get_trophy_unlock_state", 1, "", M, nullptr},
    {"psn_init_np_libs", 3, "", M, nullptr},
    {"psn_exit_np_libs", 0, "", M, nullptr},
    {"psn_get_leaderboard_score", 2, "", M, nullptr},
    {"psn_post_leaderboard_score", 3, "", M, nullptr},
    {"psn_post_leaderboard_score_comment", 4, "", M, nullptr},
    {"psn_check_np_availability", 2, "", M, nullptr},
    {"psn_tick_error_dialog", 0, "", M, nullptr},
    {"psn_get_friends_scores", 4, "", M, nullptr},
    {"psn_name_for_user", 1, "", M, nullptr},
    {"psn_default_user", 0, "", M, nullptr},
    {"psn_user_for_pad", 1, "", M, nullptr},
    {"matchmaking_reset_create_params", 0, "", M, nullptr},
    {"matchmaking_add_create_param", 2, "", M, nullptr},
    {"matchmaking_session_create", 2, "", M, nullptr},
    {"matchmaking_session_get_users", 1, "", M, nullptr},
    {"matchmaking_session_get_owner", 1, "", M, nullptr},
    {"matchmaking_session_set_closed", 1, "", M, nullptr},
    {"matchmaking_session_set_open", 1, "", M, nullptr},
    {"matchmaking_session_set_hidden", 1, "", M, nullptr},
    {"matchmaking_reset_find_params", 0, "", M, nullptr},
    {"matchmaking_add_find_param", 3, "", M, nullptr},
    {"matchmaking_session_find", 0, "", M, nullptr},
    {"matchmaking_session_join", 1, "", M, nullptr},
    {"matchmaking_session_leave", 1, "", M, nullptr},
    {"matchmaking_session_update", 1, "", M, nullptr},
    {"matchmaking_start", 2, "", M, nullptr},
    {"matchmaking_stop", 0, "", M, nullptr},
    {"matchmaking_session_invite_start", 1, "", M, nullptr},
    {"matchmaking_send_invites_no_ui", 4, "", M, nullptr},
    {"matchmaking_send_invites", 3, "", M, nullptr},
    {"matchmaking_tick_invites", 0, "", M, nullptr},
    {"matchmaking_join_invite", 1, "", M, nullptr},
    {"psn_set_content_restriction", 1, "", M, nullptr},
    {"psn_load_modules", 0, "", M, nullptr},
    {"psn_get_avatar_url", 1, "", M, nullptr},
    {"psn_get_tus_data", 2, "", M, nullptr},
    {"psn_set_tus_data", 4, "", M, nullptr},
    {"psn_get_tus_variable", 2, "", M, nullptr},
    {"psn_set_tus_variable", 3, "", M, nullptr},
    {"psn_delete_tus_data", 2, "", M, nullptr},
    {"psn_content_restriction_add", 2, "", M, nullptr},
    {"psn_net_check", 1, "", M, nullptr},
    {"psn_setup_trophies", 0, "", M, nullptr},
    {"psn_tick", 0, "", M, nullptr},
    {"psn_init_trophy", 1, "", M, nullptr},
    {"psn_np_status", 1, "", M, nullptr},
    {"psn_show_error_dialog", 1, "", M, nullptr},
    {"psn_check_free_space", 2, "", M, nullptr},
    {"video_open", 1, "", M, nullptr},
    {"video_close", 0, "", M, nullptr},
    {"video_draw", 0, "", M, nullptr},
    {"video_set_volume", 1, "", M, nullptr},
};

} // namespace

void Vexo_RegisterPowerAndOrientation() {
    static const BuiltinSpec rows[] = {
        {"os_powersave_enable", F_PowerSave, 1},
        {"os_lock_orientation", F_LockOrientation, 1},
    };
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterPhoneTiles() {
    for (const TileText& t : kTileTexts) Builtin_Register(t.name, F_TileText, 1, 0);
    Vexo_RegisterFixed(kTileRows);
    Builtin_Register("winphone_tile_cycle_images", F_TileCycleImages, -1, 0);
}

void Vexo_RegisterReleaseMode() { Builtin_Register("ksl_release_mode", F_ReleaseMode, 1, 1); }

void Vexo_RegisterLauncher() {
    static const BuiltinSpec rows[] = {
        {"vxk_player_run", F_PlayerRun, 4},
        {"vxk_player_launch_args", F_PlayerLaunchArgs, 0},
        {"vxk_player_restarted", F_PlayerRestarted, 0},
    };
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterExtensionStubs() {
    static const BuiltinSpec rows[] = {
        {"extension_stubfunc_real", F_StubReal, 0},
        {"extension_stubfunc_string", F_StubString, 0},
    };
    Builtin_RegisterTable(rows);
}

void Vexo_RegisterOtherPlatforms() { Vexo_RegisterFixed(kOtherPlatformRows, 1); }

void Win8_RegisterFunctions() { Vexo_RegisterFixed(kWindows8Rows); }

void InitPushFunctions() {
    g_OutputConsole.Output("InitPushFunctions...\n");
    Vexo_RegisterFixed(kPushRows);
}
