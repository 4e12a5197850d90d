#pragma once
// The shape of the Steam client library as this engine binds to it. The
// library is opened at run time from the program folder; nothing of it is
// linked at build time. Everything here is our own declaration of what the
// engine calls and what the library calls back:
//  - the library's exported functions, looked up by name (SteamApiTable);
//  - interface objects fetched from the client interface by version text;
//    an interface is an object whose first word points at a table of
//    functions, each taking the object as its first argument, called by
//    slot number (SteamCall);
//  - handler objects that the library calls back (SteamHandlerBase), with
//    a slot table of three functions of their own;
//  - the records that callbacks and call results carry (Steam_Records.h).
// The tests' own client library (tests/support/steamstub, a lasting test double that
// plays the real client for the tests) is written against this header.

#include <cstdint>

using SteamApiCall = uint64_t;  // 0: the library refused the request

struct SteamHandlerBase;

// The slot table of a handler object, in slot order.
struct SteamHandlerSlots {
    // 0: a call result (record, I/O failure, the call's handle).
    void (*runResult)(SteamHandlerBase* self, void* record, bool ioFailure, SteamApiCall call);
    // 1: a callback, or a call result without its handle.
    void (*run)(SteamHandlerBase* self, void* record);
    // 2: the size in bytes of the record the handler expects.
    int32_t (*recordSize)(SteamHandlerBase* self);
};

enum : uint8_t { kSteamHandlerRegistered = 1 };

// What the library sees of a handler object.
struct SteamHandlerBase {
    const SteamHandlerSlots* slots = nullptr;
    uint8_t flags = 0;
    int32_t callbackId = 0;
};

// The warning hook handed to the client interface.
using SteamWarningHookFn = void (*)(int32_t severity, const char* text);

// The library's exports the binding looks up, in lookup order.
struct SteamApiTable {
    bool (*Init)();
    bool (*InitSafe)();
    void* (*Client)();
    void (*RunCallbacks)();
    void (*Shutdown)();
    int32_t (*GetHSteamUser)();
    int32_t (*GetHSteamPipe)();
    void (*RegisterCallback)(SteamHandlerBase* handler, int32_t callbackId);
    void (*UnregisterCallback)(SteamHandlerBase* handler);
    void (*RegisterCallResult)(SteamHandlerBase* handler, SteamApiCall call);
    void (*UnregisterCallResult)(SteamHandlerBase* handler, SteamApiCall call);
};
constexpr int kSteamApiExportCount = 11;
extern const char* const kSteamApiExportNames[kSteamApiExportCount];

// The interfaces fetched at start, in fetch order.
enum SteamInterfaceIndex : int {
    kSteamUser,
    kSteamFriends,
    kSteamUtils,
    kSteamMatchmaking,
    kSteamMatchmakingServers,
    kSteamUserStats,
    kSteamApps,
    kSteamNetworking,
    kSteamRemoteStorage,
    kSteamScreenshots,
    kSteamHttp,
    kSteamUnifiedMessages,
    kSteamController,
    kSteamUgc,
    kSteamAppList,
    kSteamMusic,
    kSteamMusicRemote,
    kSteamHtmlSurface,
    kSteamInventory,
    kSteamVideo,
    kSteamInterfaceCount
};

struct SteamInterfaceInfo {
    int clientSlot;
    const char* version;
};
// Client-interface slot and version text of each interface, by index.
extern const SteamInterfaceInfo kSteamInterfaces[kSteamInterfaceCount];
// The client-interface slot that takes the warning hook.
constexpr int kSteamClientSetWarningHook = 21;

// A list of texts handed to the library (workshop tags).
struct SteamTextList {
    const char** texts;
    int32_t count;
};

// Calls slot `slot` of an interface object with the object first.
template <class R, class... A>
inline R SteamCall(void* object, int slot, A... args) {
    using Fn = R (*)(void*, A...);
    void* const* table = *static_cast<void* const* const*>(object);
    return reinterpret_cast<Fn>(table[slot])(object, args...);
}

// Slots of the interfaces that the engine calls.
namespace steamslot {
// client
constexpr int kClientGetUtils = 9;  // (pipe, version): the others take (user, pipe, version)
// user
constexpr int kUserLoggedOn = 1, kUserGetSteamId = 2;
// utils
constexpr int kUtilsGetAppId = 9, kUtilsOverlayEnabled = 17;
// friends
constexpr int kFriendsPersonaName = 0, kFriendsFriendPersonaName = 7, kFriendsOverlay = 28,
              kFriendsOverlayToUser = 29, kFriendsOverlayToWebPage = 30, kFriendsOverlayToStore = 31,
              kFriendsRequestUserInformation = 37;
// apps
constexpr int kAppsCurrentLanguage = 4, kAppsAvailableLanguages = 5;
// user stats
constexpr int kStatsRequestCurrent = 0, kStatsGetFloat = 1, kStatsGetInt = 2, kStatsSetFloat = 3,
              kStatsSetInt = 4, kStatsUpdateAvgRate = 5, kStatsGetAchievement = 6, kStatsSetAchievement = 7,
              kStatsClearAchievement = 8, kStatsStore = 10, kStatsResetAll = 21, kStatsFindOrCreateBoard = 22,
              kStatsFindBoard = 23, kStatsBoardName = 24, kStatsDownloadEntries = 28, kStatsDownloadedEntry = 30,
              kStatsUploadScore = 31;
// remote storage
constexpr int kStorageFileWrite = 0, kStorageFileRead = 1, kStorageFileForget = 5, kStorageFileDelete = 6,
              kStorageFileShare = 7, kStorageSetSyncPlatforms = 8, kStorageFileExists = 13,
              kStorageFilePersisted = 14, kStorageFileSize = 15, kStorageGetQuota = 20,
              kStorageCloudForAccount = 21, kStorageCloudForApp = 22, kStoragePublishWorkshopFile = 30,
              kStorageUgcDownloadToLocation = 54;
// screenshots
constexpr int kScreenshotsAdd = 1, kScreenshotsHook = 3;
// UGC
constexpr int kUgcQueryUser = 0, kUgcQueryAll = 1, kUgcSendQuery = 3, kUgcQueryResult = 4, kUgcReleaseQuery = 13,
              kUgcAddRequiredTag = 14, kUgcAddExcludedTag = 15, kUgcReturnLongDescription = 17,
              kUgcReturnTotalOnly = 21, kUgcAllowCachedResponse = 23, kUgcCloudFileNameFilter = 24,
              kUgcMatchAnyTag = 25, kUgcSearchText = 26, kUgcRankedByTrendDays = 27, kUgcRequestDetails = 29,
              kUgcCreateItem = 30, kUgcStartItemUpdate = 31, kUgcSetTitle = 32, kUgcSetDescription = 33,
              kUgcSetVisibility = 36, kUgcSetTags = 37, kUgcSetContent = 38, kUgcSetPreview = 39,
              kUgcSubmitUpdate = 42, kUgcUpdateProgress = 43, kUgcSubscribe = 48, kUgcUnsubscribe = 49,
              kUgcNumSubscribed = 50, kUgcSubscribedItems = 51, kUgcItemState = 52, kUgcInstallInfo = 53,
              kUgcDownloadInfo = 54;
}  // namespace steamslot
