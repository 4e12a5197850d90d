// The steam_* built-ins. Each asks first whether Steam is up; when it is
// not, it gives its failure value at once and calls nothing.
#include <string>
#include <vector>

#include "Code/BuiltinArgs.h"
#include "Code/BuiltinTable.h"
#include "Steam/Steam_Api.h"
#include "Steam/Steam_Main.h"
#include "Steam/Steam_Ops.h"

using namespace steamslot;

namespace {

// Arguments by position; a missing one reads as its fallback.
const char* S(int argc, ScriptValue* a, int i) { return Arg_GetString(argc, a, i); }
// The bounds check against argc is left to Arg_GetInt32, so a wrapper may name a position the
// script did not fill. The flag arguments of the query setters also come through here and are
// compared with 0, so 2 or -1 counts as set just as 1 does.
int32_t I(int argc, ScriptValue* a, int i) { return Arg_GetInt32(argc, a, i); }
// The argument is read as a signed 32-bit number and then reinterpreted, so a negative input wraps
// round instead of failing: -1 becomes 4294967295 and -2 becomes 4294967294.
uint32_t U(int argc, ScriptValue* a, int i) { return uint32_t(Arg_GetInt32(argc, a, i)); }
// Arg_GetInt64 is not given argc, so the bounds check has to be made here; without it a short call
// would read past the arguments. A missing id or handle becomes 0. The cast keeps all 64 bits, so
// an id with its top bit set, which is negative as a signed number, reaches the library code
// unchanged.
uint64_t L(int argc, ScriptValue* a, int i) { return i < argc ? uint64_t(Arg_GetInt64(a, i)) : 0; }
// Only the average-rate statistic reads its arguments this way. Its second argument is then
// narrowed to float, while the third stays a double.
double R(int argc, ScriptValue* a, int i) { return Arg_GetReal(argc, a, i); }
// Used for the last argument of the two Ext score uploads, at position 2 without a buffer and at
// position 3 with one.
bool B(int argc, ScriptValue* a, int i) { return Arg_GetBool(argc, a, i); }

// Whole-number and bool results widen to double on the way in. 32-bit values survive that exactly,
// but a double holds whole numbers exactly only up to 2^53, so 64-bit ids and handles go through
// Int64 instead.
void Real(ScriptValue* result, double value) { ScriptValue_SetReal(result, value); }
// Taking a std::string reference lets a wrapper pass a temporary: it lives until the end of the
// full statement, so the pointer from c_str is valid for the whole of the ScriptValue_SetString
// call.
void Text(ScriptValue* result, const std::string& text) { ScriptValue_SetString(result, text.c_str()); }
// The script value is signed, so the bits are kept and only their reading changes: an id of all
// one bits shows up in a script as -1. The script can hand the same value back and L restores the
// original unsigned number.
void Int64(ScriptValue* result, uint64_t value) { ScriptValue_SetInt64(result, int64_t(value)); }

// The string elements of an array's first row, in order.
std::vector<std::string> StringsOf(ScriptValue* array) {
    // The vector owns copies of the texts, so the list no longer depends on the script array once
    // it is built.
    std::vector<std::string> texts;
    // The loop has no upper bound of its own; a null element is the only way out.
    for (int32_t i = 0;; i++) {
        // The index counts array positions, not collected texts, so the two drift apart as soon as
        // an element is skipped.
        ScriptValue* element = Arg_GetArrayElement(array, i);
        // An array whose first element comes back null gives an empty list, and F_UgcSetItemTags
        // still passes that list on to Steam_UgcSetItemTags.
        if (!element) break;
        // Elements of another kind are passed over without a placeholder and without being
        // converted. An array of "map", 5, "coop" gives two texts, "map" and "coop", with "coop"
        // at index 1 although it sat at index 2 in the array.
        if (element->kind == ValueKind::String) {
            // The kind is checked before this call, so text is only asked of an element that holds
            // a string.
            const char* text = ScriptValue_GetText(element);
            // Building a std::string from a null pointer is undefined, so a string element without
            // text is stored as an empty one. It still counts as an entry, unlike an element of
            // another kind.
            texts.emplace_back(text ? text : "");
        }
    }
    // The order is that of the array, and duplicates are kept.
    return texts;
}

// Defines one built-in with the signature BuiltinSpec needs. The names result, argc and a are
// fixed here because the expressions passed in refer to them. Those expressions are pasted into
// the body after the test, so arguments are not even read while Steam is down:
// steam_file_size("a.sav") then gives -1 without evaluating S. The void casts quiet
// unused-parameter warnings in built-ins that take no arguments. The test is made on each call, so
// a script sees a change of state at its next call.
#define STEAM(fn, failure, ...)                                                       \
    void fn(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* a) { \
        (void)argc;                                                                  \
        (void)a;                                                                     \
        if (!Steam_IsInitialised()) {                                                \
            failure;                                                                 \
            return;                                                                  \
        }                                                                            \
        __VA_ARGS__;                                                                 \
    }
// The FAIL macros may be defined after STEAM because a macro is expanded where it is used, not
// where it is defined. The value is usually -1, which a script can tell apart from a plain 0 or 1
// answer. The browser, user and store overlays and steam_get_user_persona_name give 0 instead, so
// a script must not test every built-in for -1.
#define FAIL_REAL(v) Real(result, v)
// Keeps the result a string in both branches, so a script that joins or compares the text does not
// meet a number when Steam is down.
#define FAIL_TEXT Text(result, "")
// Int64 turns the all-ones value into -1, so a script compares with -1 here too, but the result
// stays a 64-bit integer like the ids and query handles given on success.
#define FAIL_ID Int64(result, uint64_t(-1))
// Leaves result as the caller prepared it; the cast merely makes a statement out of the name. The
// two reset built-ins write no result when Steam is up either.
#define NO_VALUE (void)result

// The wrappers from here on only convert arguments and store the answer; the work is done by the
// functions they call. Script order is not always call order: steam_ugc_create_query_user_ex
// passes its arguments as 4, 0, 1, 2, 5, 6, 3 and steam_ugc_create_query_all_ex as 0, 1, 3, 4, 2.
// Check the positions against the called function before changing either side.
STEAM(F_ActivateOverlay, FAIL_REAL(-1), Real(result, Steam_ActivateOverlay(I(argc, a, 0))))
STEAM(F_IsOverlayEnabled, FAIL_REAL(-1), Real(result, Steam_IsOverlayEnabled()))
STEAM(F_IsOverlayActivated, FAIL_REAL(-1), Real(result, Steam_IsOverlayActivated()))
STEAM(F_GetPersonaName, FAIL_TEXT, Text(result, Steam_PersonaName()))
void F_Initialised(ScriptValue* result, CInstance*, CInstance*, int, ScriptValue*) {
    // Written out without the STEAM macro because it reports the very state that the macro tests:
    // both outcomes are ordinary answers, and neither is a failure. A script can call it first to
    // learn whether a -1 elsewhere can mean that Steam is down.
    Real(result, Steam_IsInitialised() ? 1 : 0);
}
// Several pairs of script names share one function and differ only in a flag: here true asks about
// the app and false about the account, and the quota, language, reset and subscribe pairs work
// alike. The four score uploads all end in Leaderboard_UploadScore; a variant without a buffer
// argument passes -1 and one without the last flag passes false, so steam_upload_score_buffer("b",
// 10, 3) calls it with "b", 10, 3, false.
STEAM(F_CloudForApp, FAIL_REAL(-1), Real(result, Steam_CloudEnabled(true)))
STEAM(F_CloudForAccount, FAIL_REAL(-1), Real(result, Steam_CloudEnabled(false)))
STEAM(F_FilePersisted, FAIL_REAL(-1), Real(result, Steam_FilePersisted(S(argc, a, 0))))
STEAM(F_QuotaTotal, FAIL_REAL(-1), Real(result, Steam_Quota(true)))
STEAM(F_QuotaFree, FAIL_REAL(-1), Real(result, Steam_Quota(false)))
STEAM(F_FileWrite, FAIL_REAL(-1), Real(result, Steam_FileWrite(S(argc, a, 0), S(argc, a, 1), I(argc, a, 2))))
STEAM(F_FileWriteFile, FAIL_REAL(-1), Real(result, Steam_FileWriteFile(S(argc, a, 0), S(argc, a, 1))))
STEAM(F_FileRead, FAIL_TEXT, Text(result, Steam_FileRead(S(argc, a, 0))))
STEAM(F_FileDelete, FAIL_REAL(-1), Real(result, Steam_FileDelete(S(argc, a, 0))))
STEAM(F_FileExists, FAIL_REAL(-1), Real(result, Steam_FileExists(S(argc, a, 0))))
STEAM(F_FileSize, FAIL_REAL(-1), Real(result, Steam_FileSize(S(argc, a, 0))))
STEAM(F_FileShare, FAIL_REAL(-1), Real(result, Steam_FileShare(S(argc, a, 0))))
STEAM(F_PublishWorkshopFile, FAIL_REAL(-1),
      Real(result, Steam_PublishWorkshopFile(S(argc, a, 0), S(argc, a, 1), S(argc, a, 2), S(argc, a, 3))))
STEAM(F_IsScreenshotRequested, FAIL_REAL(-1), Real(result, Steam_IsScreenshotRequested()))
STEAM(F_SendScreenshot, FAIL_REAL(-1),
      Real(result, Steam_SendScreenshot(S(argc, a, 0), I(argc, a, 1), I(argc, a, 2))))
STEAM(F_IsUserLoggedOn, FAIL_REAL(-1), Real(result, Steam_UserLoggedOn()))
STEAM(F_GetUserSteamId, FAIL_ID, Int64(result, Steam_UserSteamId()))
STEAM(F_CurrentGameLanguage, FAIL_TEXT, Text(result, Steam_GameLanguage(false)))
STEAM(F_AvailableLanguages, FAIL_TEXT, Text(result, Steam_GameLanguage(true)))
STEAM(F_ActivateOverlayBrowser, FAIL_REAL(0), Real(result, Steam_ActivateOverlayBrowser(S(argc, a, 0))))
STEAM(F_ActivateOverlayUser, FAIL_REAL(0), Real(result, Steam_ActivateOverlayUser(S(argc, a, 0), L(argc, a, 1))))
STEAM(F_ActivateOverlayStore, FAIL_REAL(0), Real(result, Steam_ActivateOverlayStore(U(argc, a, 0))))
STEAM(F_GetUserPersonaName, FAIL_REAL(0), Real(result, Steam_UserPersonaName(L(argc, a, 0))))

STEAM(F_SetAchievement, FAIL_REAL(-1), Real(result, Steam_SetAchievement(S(argc, a, 0))))
STEAM(F_GetAchievement, FAIL_REAL(-1), Real(result, Steam_GetAchievement(S(argc, a, 0))))
STEAM(F_ClearAchievement, FAIL_REAL(-1), Real(result, Steam_ClearAchievement(S(argc, a, 0))))
STEAM(F_SetStatInt, FAIL_REAL(-1), Real(result, Steam_SetStatInt(S(argc, a, 0), I(argc, a, 1))))
// The value arrives as a whole number: a fraction is dropped.
STEAM(F_SetStatFloat, FAIL_REAL(-1), Real(result, Steam_SetStatFloat(S(argc, a, 0), float(I(argc, a, 1)))))
STEAM(F_SetStatAvgRate, FAIL_REAL(-1),
      Real(result, Steam_SetStatAvgRate(S(argc, a, 0), float(R(argc, a, 1)), R(argc, a, 2))))
STEAM(F_GetStatInt, FAIL_REAL(-1), Real(result, Steam_GetStatInt(S(argc, a, 0))))
STEAM(F_GetStatFloat, FAIL_REAL(-1), Real(result, Steam_GetStatFloat(S(argc, a, 0))))
STEAM(F_ResetAllStats, NO_VALUE, Steam_ResetAllStats(false))
STEAM(F_ResetAllStatsAchievements, NO_VALUE, Steam_ResetAllStats(true))
STEAM(F_StatsReady, FAIL_REAL(-1), Real(result, Steam_StatsReady() ? 1 : 0))
STEAM(F_CreateLeaderboard, FAIL_REAL(-1),
      Real(result, Leaderboard_FindOrCreate(S(argc, a, 0), I(argc, a, 1), I(argc, a, 2))))
STEAM(F_UploadScore, FAIL_REAL(-1), Real(result, Leaderboard_UploadScore(S(argc, a, 0), I(argc, a, 1), -1, false)))
STEAM(F_DownloadScoresAroundUser, FAIL_REAL(-1),
      Real(result, Leaderboard_DownloadScores(S(argc, a, 0), kLeaderboardAroundUser, I(argc, a, 1), I(argc, a, 2))))
STEAM(F_DownloadScores, FAIL_REAL(-1),
      Real(result, Leaderboard_DownloadScores(S(argc, a, 0), kLeaderboardGlobal, I(argc, a, 1), I(argc, a, 2))))
STEAM(F_DownloadFriendsScores, FAIL_REAL(-1),
      Real(result, Leaderboard_DownloadScores(S(argc, a, 0), kLeaderboardFriends, 0, 0)))
STEAM(F_UploadScoreBuffer, FAIL_REAL(-1),
      Real(result, Leaderboard_UploadScore(S(argc, a, 0), I(argc, a, 1), I(argc, a, 2), false)))
STEAM(F_UploadScoreExt, FAIL_REAL(-1),
      Real(result, Leaderboard_UploadScore(S(argc, a, 0), I(argc, a, 1), -1, B(argc, a, 2))))
STEAM(F_UploadScoreBufferExt, FAIL_REAL(-1),
      Real(result, Leaderboard_UploadScore(S(argc, a, 0), I(argc, a, 1), I(argc, a, 2), B(argc, a, 3))))
STEAM(F_GetAppId, FAIL_REAL(-1), Real(result, Steam_GetAppId()))
STEAM(F_GetUserAccountId, FAIL_REAL(-1), Real(result, Steam_UserAccountId()))

STEAM(F_UgcDownload, FAIL_REAL(-1), Real(result, Steam_UgcDownload(L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcCreateItem, FAIL_REAL(-1), Real(result, Steam_UgcCreateItem(U(argc, a, 0), I(argc, a, 1))))
STEAM(F_UgcStartItemUpdate, NO_VALUE, Int64(result, Steam_UgcStartItemUpdate(U(argc, a, 0), L(argc, a, 1))))
STEAM(F_UgcSetItemTitle, FAIL_REAL(-1), Real(result, Steam_UgcSetItemText(kUgcSetTitle, L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcSetItemDescription, FAIL_REAL(-1),
      Real(result, Steam_UgcSetItemText(kUgcSetDescription, L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcSetItemVisibility, FAIL_REAL(-1), Real(result, Steam_UgcSetItemVisibility(L(argc, a, 0), I(argc, a, 1))))
STEAM(F_UgcSetItemTags, FAIL_REAL(-1),
      Real(result, argc > 1 && a[1].kind == ValueKind::Array ? Steam_UgcSetItemTags(L(argc, a, 0), StringsOf(&a[1]))
                                                            : 0))
STEAM(F_UgcSetItemContent, FAIL_REAL(-1), Real(result, Steam_UgcSetItemContent(L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcSetItemPreview, FAIL_REAL(-1), Real(result, Steam_UgcSetItemPreview(L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcSubmitItemUpdate, FAIL_REAL(-1), Real(result, Steam_UgcSubmitItemUpdate(L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcGetItemUpdateProgress, FAIL_REAL(-1),
      Real(result, Steam_UgcGetItemUpdateProgress(L(argc, a, 0), I(argc, a, 1))))
STEAM(F_UgcSubscribeItem, FAIL_REAL(-1), Real(result, Steam_UgcSubscribe(L(argc, a, 0), true)))
STEAM(F_UgcUnsubscribeItem, FAIL_REAL(-1), Real(result, Steam_UgcSubscribe(L(argc, a, 0), false)))
STEAM(F_UgcNumSubscribedItems, FAIL_REAL(-1), Real(result, Steam_UgcNumSubscribedItems()))
STEAM(F_UgcGetSubscribedItems, FAIL_REAL(-1), Real(result, Steam_UgcGetSubscribedItems(I(argc, a, 0))))
STEAM(F_UgcGetItemInstallInfo, FAIL_REAL(-1), Real(result, Steam_UgcGetItemInstallInfo(L(argc, a, 0), I(argc, a, 1))))
STEAM(F_UgcGetItemUpdateInfo, FAIL_REAL(-1), Real(result, Steam_UgcGetItemUpdateInfo(L(argc, a, 0), I(argc, a, 1))))
STEAM(F_UgcRequestItemDetails, FAIL_REAL(-1),
      Real(result, Steam_UgcRequestItemDetails(L(argc, a, 0), U(argc, a, 1))))
STEAM(F_UgcCreateQueryUser, FAIL_ID,
      Int64(result, Steam_UgcCreateQueryUserOwn(I(argc, a, 0), I(argc, a, 1), I(argc, a, 2), U(argc, a, 3))))
STEAM(F_UgcCreateQueryUserEx, FAIL_ID,
      Int64(result, Steam_UgcCreateQueryUser(U(argc, a, 4), I(argc, a, 0), I(argc, a, 1), I(argc, a, 2), U(argc, a, 5),
                                             U(argc, a, 6), U(argc, a, 3))))
STEAM(F_UgcCreateQueryAll, FAIL_ID,
      Int64(result, Steam_UgcCreateQueryAllOwn(I(argc, a, 0), I(argc, a, 1), U(argc, a, 2))))
STEAM(F_UgcCreateQueryAllEx, FAIL_ID,
      Int64(result, Steam_UgcCreateQueryAll(I(argc, a, 0), I(argc, a, 1), U(argc, a, 3), U(argc, a, 4), U(argc, a, 2))))
STEAM(F_UgcQueryCloudFilenameFilter, FAIL_REAL(-1),
      Real(result, Steam_UgcQuerySetText(kUgcCloudFileNameFilter, L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcQueryMatchAnyTag, FAIL_REAL(-1),
      Real(result, Steam_UgcQuerySetFlag(kUgcMatchAnyTag, L(argc, a, 0), I(argc, a, 1) != 0)))
STEAM(F_UgcQuerySearchText, FAIL_REAL(-1),
      Real(result, Steam_UgcQuerySetText(kUgcSearchText, L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcQueryRankedByTrendDays, FAIL_REAL(-1),
      Real(result, Steam_UgcQuerySetNumber(kUgcRankedByTrendDays, L(argc, a, 0), U(argc, a, 1))))
STEAM(F_UgcQueryRequiredTag, FAIL_REAL(-1),
      Real(result, Steam_UgcQuerySetText(kUgcAddRequiredTag, L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcQueryExcludedTag, FAIL_REAL(-1),
      Real(result, Steam_UgcQuerySetText(kUgcAddExcludedTag, L(argc, a, 0), S(argc, a, 1))))
STEAM(F_UgcQueryLongDescription, FAIL_REAL(-1),
      Real(result, Steam_UgcQuerySetFlag(kUgcReturnLongDescription, L(argc, a, 0), I(argc, a, 1) != 0)))
STEAM(F_UgcQueryTotalOnly, FAIL_REAL(-1),
      Real(result, Steam_UgcQuerySetFlag(kUgcReturnTotalOnly, L(argc, a, 0), I(argc, a, 1) != 0)))
STEAM(F_UgcQueryCachedResponse, FAIL_REAL(-1),
      Real(result, Steam_UgcQuerySetNumber(kUgcAllowCachedResponse, L(argc, a, 0), U(argc, a, 1))))
STEAM(F_UgcSendQuery, FAIL_REAL(-1), Real(result, Steam_UgcSendQuery(L(argc, a, 0))))

}  // namespace

// In registration order, with their fixed argument counts.
const BuiltinSpec kSteamBuiltins[] = {
    {"steam_activate_overlay", F_ActivateOverlay, 1},
    {"steam_is_overlay_enabled", F_IsOverlayEnabled, 0},
    {"steam_is_overlay_activated", F_IsOverlayActivated, 0},
    {"steam_get_persona_name", F_GetPersonaName, 0},
    {"steam_initialised", F_Initialised, 0},
    {"steam_is_cloud_enabled_for_app", F_CloudForApp, 0},
    {"steam_is_cloud_enabled_for_account", F_CloudForAccount, 0},
    {"steam_file_persisted", F_FilePersisted, 1},
    {"steam_get_quota_total", F_QuotaTotal, 0},
    {"steam_get_quota_free", F_QuotaFree, 0},
    {"steam_file_write", F_FileWrite, 3},
    {"steam_file_write_file", F_FileWriteFile, 2},
    {"steam_file_read", F_FileRead, 1},
    {"steam_file_delete", F_FileDelete, 1},
    {"steam_file_exists", F_FileExists, 1},
    {"steam_file_size", F_FileSize, 1},
    {"steam_file_share", F_FileShare, 1},
    {"steam_publish_workshop_file", F_PublishWorkshopFile, 4},
    {"steam_is_screenshot_requested", F_IsScreenshotRequested, 0},
    {"steam_send_screenshot", F_SendScreenshot, 3},
    {"steam_is_user_logged_on", F_IsUserLoggedOn, 0},
    {"steam_get_user_steam_id", F_GetUserSteamId, 0},
    {"steam_current_game_language", F_CurrentGameLanguage, 1},
    {"steam_available_languages", F_AvailableLanguages, 1},
    {"steam_activate_overlay_browser", F_ActivateOverlayBrowser, 1},
    {"steam_activate_overlay_user", F_ActivateOverlayUser, 2},
    {"steam_activate_overlay_store", F_ActivateOverlayStore, 1},
    {"steam_get_user_persona_name", F_GetUserPersonaName, 1},
    {"steam_set_achievement", F_SetAchievement, 1},
    {"steam_get_achievement", F_GetAchievement, 1},
    {"steam_clear_achievement", F_ClearAchievement, 1},
    {"steam_set_stat_int", F_SetStatInt, 2},
    {"steam_set_stat_float", F_SetStatFloat, 2},
    {"steam_set_stat_avg_rate", F_SetStatAvgRate, 3},
    {"steam_get_stat_int", F_GetStatInt, 1},
    {"steam_get_stat_float", F_GetStatFloat, 1},
    {"steam_get_stat_avg_rate", F_GetStatFloat, 1},
    {"steam_reset_all_stats", F_ResetAllStats, 0},
    {"steam_reset_all_stats_achievements", F_ResetAllStatsAchievements, 0},
    {"steam_stats_ready", F_StatsReady, 0},
    {"steam_create_leaderboard", F_CreateLeaderboard, 3},
    {"steam_upload_score", F_UploadScore, 2},
    {"steam_download_scores_around_user", F_DownloadScoresAroundUser, 3},
    {"steam_download_scores", F_DownloadScores, 3},
    {"steam_download_friends_scores", F_DownloadFriendsScores, 1},
    {"steam_upload_score_buffer", F_UploadScoreBuffer, 3},
    {"steam_upload_score_ext", F_UploadScoreExt, 3},
    {"steam_upload_score_buffer_ext", F_UploadScoreBufferExt, 4},
    {"steam_get_app_id", F_GetAppId, 0},
    {"steam_get_user_account_id", F_GetUserAccountId, 0},
    {"steam_ugc_download", F_UgcDownload, 2},
    {"steam_ugc_create_item", F_UgcCreateItem, 2},
    {"steam_ugc_start_item_update", F_UgcStartItemUpdate, 2},
    {"steam_ugc_set_item_title", F_UgcSetItemTitle, 2},
    {"steam_ugc_set_item_description", F_UgcSetItemDescription, 2},
    {"steam_ugc_set_item_visibility", F_UgcSetItemVisibility, 2},
    {"steam_ugc_set_item_tags", F_UgcSetItemTags, 2},
    {"steam_ugc_set_item_content", F_UgcSetItemContent, 2},
    {"steam_ugc_set_item_preview", F_UgcSetItemPreview, 2},
    {"steam_ugc_submit_item_update", F_UgcSubmitItemUpdate, 2},
    {"steam_ugc_get_item_update_progress", F_UgcGetItemUpdateProgress, 2},
    {"steam_ugc_subscribe_item", F_UgcSubscribeItem, 1},
    {"steam_ugc_unsubscribe_item", F_UgcUnsubscribeItem, 1},
    {"steam_ugc_num_subscribed_items", F_UgcNumSubscribedItems, 0},
    {"steam_ugc_get_subscribed_items", F_UgcGetSubscribedItems, 1},
    {"steam_ugc_get_item_install_info", F_UgcGetItemInstallInfo, 2},
    {"steam_ugc_get_item_update_info", F_UgcGetItemUpdateInfo, 2},
    {"steam_ugc_request_item_details", F_UgcRequestItemDetails, 2},
    {"steam_ugc_create_query_user", F_UgcCreateQueryUser, 4},
    {"steam_ugc_create_query_user_ex", F_UgcCreateQueryUserEx, 7},
    {"steam_ugc_create_query_all", F_UgcCreateQueryAll, 3},
    {"steam_ugc_create_query_all_ex", F_UgcCreateQueryAllEx, 5},
    {"steam_ugc_query_set_cloud_filename_filter", F_UgcQueryCloudFilenameFilter, 2},
    {"steam_ugc_query_set_match_any_tag", F_UgcQueryMatchAnyTag, 2},
    {"steam_ugc_query_set_search_text", F_UgcQuerySearchText, 2},
    {"steam_ugc_query_set_ranked_by_trend_days", F_UgcQueryRankedByTrendDays, 2},
    {"steam_ugc_query_add_required_tag", F_UgcQueryRequiredTag, 2},
    {"steam_ugc_query_add_excluded_tag", F_UgcQueryExcludedTag, 2},
    {"steam_ugc_query_set_return_long_description", F_UgcQueryLongDescription, 2},
    {"steam_ugc_query_set_return_total_only", F_UgcQueryTotalOnly, 2},
    {"steam_ugc_query_set_allow_cached_response", F_UgcQueryCachedResponse, 2},
    {"steam_ugc_send_query", F_UgcSendQuery, 1},
};
// The array takes its length from its rows, so a row lost or added by accident would otherwise go
// unnoticed; change the number together with the table. There are 82 names but 81 functions, since
// steam_get_stat_avg_rate shares F_GetStatFloat. A row's argument count must cover the highest
// position its function reads: steam_ugc_create_query_user_ex declares 7 and reads positions 0 to
// 6.
static_assert(sizeof(kSteamBuiltins) / sizeof(kSteamBuiltins[0]) == 82);

// Passes the array itself, with no separate count and no closing row, so a new built-in needs only
// its row and the number in the assertion above.
void Steam_RegisterBuiltins() { Builtin_RegisterTable(kSteamBuiltins); }

// Brings the client up and makes the script names known, in that order.
void Steam_RegisterFunctions() {
    // No outcome is looked at here. Whether the start worked is learned later, through
    // Steam_IsInitialised in each built-in.
    Steam_Init();
    // Runs whatever became of the start, so the steam_* names are registered on a machine without
    // a running client too, and a game that uses them gets failure values instead of unknown
    // functions.
    Steam_RegisterBuiltins();
}
