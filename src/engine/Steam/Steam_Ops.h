/*
 * Forms the boundary between script functions and the Steam client: plain numbers and strings go
 * in, and nothing of the library's own types shows in the signatures. Quick questions are answered
 * directly, mostly as a double because that is the script's number type. Work that Steam finishes
 * later can't be answered that way; Steam_UserPersonaName, for one, returns a request id and
 * delivers the name in an event carrying that id. 64-bit ids and handles travel as uint64_t, and
 * maps and lists are named by their integer ids.
 */
#pragma once
// The operations behind the steam_* built-ins, one module each: statistics,
// achievements and leaderboards (steam_userstats), workshop items
// (Steam_UGC), cloud files, sharing and publishing (steam_remotestorage),
// screenshots, the overlay and user facts (Steam_Friends). Each runs only
// while Steam is up; the built-ins test that first.

#include <cstdint>
#include <string>
#include <vector>

// ---- Statistics and achievements ---------------------------------------------------------
double Steam_SetAchievement(const char* name);
double Steam_GetAchievement(const char* name);
double Steam_ClearAchievement(const char* name);
double Steam_SetStatInt(const char* name, int32_t value);
// A float keeps 24 significant bits, so a script value of 16777217 arrives as 16777216.
double Steam_SetStatFloat(const char* name, float value);
double Steam_SetStatAvgRate(const char* name, float count, double duration);
double Steam_GetStatInt(const char* name);
double Steam_GetStatFloat(const char* name);
void Steam_ResetAllStats(bool achievementsToo);
bool Steam_StatsReady();

// ---- Leaderboards -------------------------------------------------------------------------
int32_t Leaderboard_FindOrCreate(const char* name, int32_t sortMethod, int32_t displayType);
int32_t Leaderboard_UploadScore(const char* name, int32_t score, int32_t bufferId, bool forceUpdate);
int32_t Leaderboard_DownloadScores(const char* name, int32_t kind, int32_t rangeStart, int32_t rangeEnd);
// These match the numbers of ELeaderboardDataRequest in Steam's headers, so they should not be
// renumbered.
constexpr int32_t kLeaderboardGlobal = 0, kLeaderboardAroundUser = 1, kLeaderboardFriends = 2;

// ---- Workshop items -----------------------------------------------------------------------
int32_t Steam_UgcCreateItem(uint32_t consumerAppId, int32_t fileType);
// Returned as uint64_t because a double holds whole numbers exactly just up to 2^53;
// 9007199254740993 would turn into 9007199254740992 and name something else.
uint64_t Steam_UgcStartItemUpdate(uint32_t appId, uint64_t item);
double Steam_UgcSetItemText(int slot, uint64_t update, const char* text);  // title, description
double Steam_UgcSetItemVisibility(uint64_t update, int32_t visibility);
double Steam_UgcSetItemTags(uint64_t update, const std::vector<std::string>& tags);
double Steam_UgcSetItemContent(uint64_t update, const char* folder);
double Steam_UgcSetItemPreview(uint64_t update, const char* file);
int32_t Steam_UgcSubmitItemUpdate(uint64_t update, const char* changeNote);
double Steam_UgcGetItemUpdateProgress(uint64_t update, int32_t mapId);
int32_t Steam_UgcSubscribe(uint64_t item, bool subscribe);
double Steam_UgcNumSubscribedItems();
double Steam_UgcGetSubscribedItems(int32_t listId);
double Steam_UgcGetItemInstallInfo(uint64_t item, int32_t mapId);
double Steam_UgcGetItemUpdateInfo(uint64_t item, int32_t mapId);
int32_t Steam_UgcRequestItemDetails(uint64_t item, uint32_t maxAgeSeconds);
// The user is given by the 32-bit account id, the width Steam_UserAccountId yields, not by the
// full 64-bit Steam id.
uint64_t Steam_UgcCreateQueryUser(uint32_t accountId, int32_t listType, int32_t matchType, int32_t sortOrder,
                                  uint32_t creatorAppId, uint32_t consumerAppId, uint32_t page);
uint64_t Steam_UgcCreateQueryUserOwn(int32_t listType, int32_t matchType, int32_t sortOrder, uint32_t page);
uint64_t Steam_UgcCreateQueryAll(int32_t queryType, int32_t matchType, uint32_t creatorAppId, uint32_t consumerAppId,
                                 uint32_t page);
uint64_t Steam_UgcCreateQueryAllOwn(int32_t queryType, int32_t matchType, uint32_t page);
double Steam_UgcQuerySetText(int slot, uint64_t query, const char* text);    // filter, search, tags
double Steam_UgcQuerySetFlag(int slot, uint64_t query, bool flag);
double Steam_UgcQuerySetNumber(int slot, uint64_t query, uint32_t number);  // trend days, cache age
int32_t Steam_UgcSendQuery(uint64_t query);
int32_t Steam_UgcDownload(uint64_t content, const char* destination);

// ---- Cloud files, sharing and publishing -------------------------------------------------
double Steam_CloudEnabled(bool forApp);
double Steam_Quota(bool total);
double Steam_FileWrite(const char* name, const char* text, int32_t size);
double Steam_FileWriteFile(const char* name, const char* localFile);
std::string Steam_FileRead(const char* name);
double Steam_FileDelete(const char* name);
double Steam_FileExists(const char* name);
double Steam_FileSize(const char* name);
double Steam_FilePersisted(const char* name);
double Steam_FileShare(const char* name);
double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description);

// ---- Screenshots, overlay, user and application ------------------------------------------
double Steam_IsScreenshotRequested();
// Takes a file the game has already written, looked up in the save area first and then in the
// program folder. Gives -1 when it is in neither.
double Steam_SendScreenshot(const char* file, int32_t width, int32_t height);
double Steam_IsOverlayEnabled();
double Steam_IsOverlayActivated();
// Pages run from 0 to 5; others give 0 and open nothing.
double Steam_ActivateOverlay(int32_t page);
double Steam_ActivateOverlayBrowser(const char* url);
// Takes the full 64-bit Steam id, so an account id can't stand in for it.
double Steam_ActivateOverlayUser(const char* dialog, uint64_t steamId);
double Steam_ActivateOverlayStore(uint32_t appId);
std::string Steam_PersonaName();
// The event's map holds "id", "event_type" set to "user_persona_name", "persona_name" and
// "steamid". No event follows when Steam has to fetch the user first.
int32_t Steam_UserPersonaName(uint64_t steamId);
double Steam_UserLoggedOn();
// Gives 0 when there is no user interface.
uint64_t Steam_UserSteamId();
double Steam_UserAccountId();
double Steam_GetAppId();
// True asks for the languages the application offers, false for the one in use.
std::string Steam_GameLanguage(bool available);
