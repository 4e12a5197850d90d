// Steam screenshots, the overlay, and facts about the user and the
// application.
#include <memory>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Steam/Steam_Binding.h"
#include "Steam/Steam_Handlers.h"
#include "Steam/Steam_Ops.h"
#include "Steam/Steam_Records.h"
#include "Support/DS_Registry.h"

using namespace steamslot;

namespace {

// Looked up at each use rather than kept, because a failed start or a shutdown clears the
// interface set; callers test the result for null before calling through it.
void* Friends() { return Steam_Interface(kSteamFriends); }
void* Utils() { return Steam_Interface(kSteamUtils); }

// The lambda holds this object's address, so the object lives on the heap and must not move. The
// flag is declared before the callback: it is set up before registration and outlives the
// unregistering.
struct ScreenshotCallbacks {
    bool requested = false;
    SteamCallback callback{steamrec::kScreenshotRequested, sizeof(steamrec::ScreenshotRequested),
                           [this](const void*) { requested = true; }};
};
std::unique_ptr<ScreenshotCallbacks> s_screenshots;

// Keeps the last state Steam reported, so Steam_IsOverlayActivated can answer without a call into
// the library.
struct CSteamFriendsCallbacks {
    bool overlayShown = false;
    SteamCallback callback{steamrec::kOverlayActivated, sizeof(steamrec::OverlayActivated), [this](const void* r) {
                               overlayShown = static_cast<const steamrec::OverlayActivated*>(r)->shown != 0;
                               g_DebugConsole.Output(overlayShown ? "Steam overlay now active\n"
                                                                  : "Steam overlay now inactive\n");
                           }};
};
std::unique_ptr<CSteamFriendsCallbacks> s_friends;

// Indexed by the script's page number, so the order is part of the script interface: page 3 opens
// "Settings". The bound in Steam_ActivateOverlay must follow the length of this list.
const char* const kOverlayPages[] = {"Friends",  "Community",         "Players",
                                     "Settings", "OfficialGameGroup", "Achievements"};

}  // namespace

// The path of a file a script names: the save area's copy when there is
// one, else the program folder's; empty when neither exists.
std::string Steam_LocalFilePath(const char* name) {
    if (LoadSave_SaveFileExists(name)) return LoadSave_ResolveSavePath(name);
    if (LoadSave_BundleFileExists(name)) return LoadSave_ResolveBundlePath(name);
    return std::string();
}

void Steam_Screenshots_Init() {
    s_screenshots = std::make_unique<ScreenshotCallbacks>();
    // The handler exists before the hook is switched on. With the hook on, Steam leaves the
    // capture to the game and reports the key press through the callback above.
    if (void* screenshots = Steam_Interface(kSteamScreenshots)) SteamCall<void>(screenshots, kScreenshotsHook, true);
}
// The callback unregisters itself in its destructor, so this has to run while the library is still
// bound.
void Steam_Screenshots_Shutdown() { s_screenshots.reset(); }
void Steam_Friends_Init() { s_friends = std::make_unique<CSteamFriendsCallbacks>(); }
void Steam_Friends_Shutdown() { s_friends.reset(); }

double Steam_IsScreenshotRequested() {
    if (!s_screenshots || !s_screenshots->requested) return 0;
    // Reading clears the flag: two requests between polls give a single 1, and the next poll gives
    // 0.
    s_screenshots->requested = false;
    return 1;
}

double Steam_SendScreenshot(const char* file, int32_t width, int32_t height) {
    std::string path = Steam_LocalFilePath(file);
    void* screenshots = Steam_Interface(kSteamScreenshots);
    if (path.empty() || !screenshots) {
        g_DebugConsole.Output("steam_send_screenshot: failed to find file %s\n", file ? file : "");
        return -1;
    }
    // The null argument is the thumbnail path, which leaves Steam without a ready-made one. The
    // handle returned is 32 bits wide and fits a double exactly.
    return SteamCall<uint32_t>(screenshots, kScreenshotsAdd, path.c_str(), static_cast<const char*>(nullptr), width,
                               height);
}

double Steam_IsOverlayEnabled() { return Utils() && SteamCall<bool>(Utils(), kUtilsOverlayEnabled) ? 1 : 0; }
double Steam_IsOverlayActivated() { return s_friends && s_friends->overlayShown ? 1 : 0; }

double Steam_ActivateOverlay(int32_t page) {
    // The cast makes one test cover both ends: page -1 becomes 4294967295 and is refused like page
    // 6.
    if (!Friends() || uint32_t(page) > 5) return 0;
    SteamCall<void>(Friends(), kFriendsOverlay, kOverlayPages[page]);
    return 1;
}

double Steam_ActivateOverlayBrowser(const char* url) {
    if (Friends()) SteamCall<void>(Friends(), kFriendsOverlayToWebPage, url ? url : "");
    return 1;
}

double Steam_ActivateOverlayUser(const char* dialog, uint64_t steamId) {
    if (Friends()) SteamCall<void>(Friends(), kFriendsOverlayToUser, dialog ? dialog : "", steamId);
    return 1;
}

double Steam_ActivateOverlayStore(uint32_t appId) {
    if (Friends()) SteamCall<void>(Friends(), kFriendsOverlayToStore, appId, int32_t(0));
    return 1;
}

std::string Steam_PersonaName() {
    const char* name = Friends() ? SteamCall<const char*>(Friends(), kFriendsPersonaName) : nullptr;
    // "Unknown" stands for a missing interface; a null name from Steam gives an empty string
    // instead.
    return Friends() ? (name ? name : "") : "Unknown";
}

// The id is drawn first and returned on each path, so a caller can't tell from it whether an event
// will follow. When the name is already known, the event is posted before the function returns,
// carrying the same id.
int32_t Steam_UserPersonaName(uint64_t steamId) {
    const int32_t id = Steam_NextRequestId();
    // A user Steam must fetch first gets no event from here.
    if (!Friends() || SteamCall<bool>(Friends(), kFriendsRequestUserInformation, steamId, true)) return id;
    const char* name = SteamCall<const char*>(Friends(), kFriendsFriendPersonaName, steamId);
    int32_t map = DsMap_CreateEmpty();
    DsMap_AddReal(map, "id", id);
    DsMap_AddString(map, "event_type", "user_persona_name");
    DsMap_AddString(map, "persona_name", name ? name : "");
    DsMap_AddInt64(map, "steamid", int64_t(steamId));
    Steam_PostEvent(map);
    return id;
}

double Steam_UserLoggedOn() { return Steam_LoggedOn() ? 1 : 0; }
uint64_t Steam_UserSteamId() { return Steam_UserId(); }
// The account id is the low half of the 64-bit Steam id: 0x0110000100000005 gives 5.
double Steam_UserAccountId() { return uint32_t(Steam_UserId()); }
double Steam_GetAppId() { return Steam_AppId(); }

std::string Steam_GameLanguage(bool available) {
    void* apps = Steam_Interface(kSteamApps);
    // Both languages come back as text owned by Steam; it is copied into the returned string, and
    // null or a missing interface gives an empty one.
    const char* text =
        apps ? SteamCall<const char*>(apps, available ? kAppsAvailableLanguages : kAppsCurrentLanguage) : nullptr;
    return text ? text : "";
}
