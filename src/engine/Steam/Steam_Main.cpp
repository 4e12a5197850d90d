// The Steam binding: the client library of the program folder, opened at
// run time and bound by name; its start, the per-step pump and shutdown.
#include "Steam/Steam_Main.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Base/LoadSave.h"
#include "Code/Console.h"
#include "Core/GameData.h"
#include "Steam/Steam_Binding.h"
#include "Steam/Steam_Handlers.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"
#include "platform/ExternalLibrary.h"

// Filled by LoadSteamLib and zeroed by FreeLibrary. The handlers test its entries for null, so one
// destroyed after the library is gone makes no call.
SteamApiTable g_SteamApi = {};
SteamInterfaceSet g_SteamInterfaces = {};

// Order matters: LoadSteamLib stores the address of name i in the i-th pointer of SteamApiTable,
// so a name moved here without its field would bind the wrong function.
const char* const kSteamApiExportNames[kSteamApiExportCount] = {
    "SteamAPI_Init",          "SteamAPI_InitSafe",          "SteamClient",
    "SteamAPI_RunCallbacks",  "SteamAPI_Shutdown",          "SteamAPI_GetHSteamUser",
    "SteamAPI_GetHSteamPipe", "SteamAPI_RegisterCallback",  "SteamAPI_UnregisterCallback",
    "SteamAPI_RegisterCallResult", "SteamAPI_UnregisterCallResult",
};

// Row i fills interfaces[i]. The number is the slot of the client object to call and the text is
// the version asked for: row 0 calls slot 5 for SteamUser018. Slot layouts belong to a version, so
// a changed version needs its slot numbers checked too.
const SteamInterfaceInfo kSteamInterfaces[kSteamInterfaceCount] = {
    {5, "SteamUser018"},
    {8, "SteamFriends015"},
    {9, "SteamUtils007"},
    {10, "SteamMatchMaking009"},
    {11, "SteamMatchMakingServers002"},
    {13, "STEAMUSERSTATS_INTERFACE_VERSION011"},
    {15, "STEAMAPPS_INTERFACE_VERSION007"},
    {16, "SteamNetworking005"},
    {17, "STEAMREMOTESTORAGE_INTERFACE_VERSION013"},
    {18, "STEAMSCREENSHOTS_INTERFACE_VERSION002"},
    {23, "STEAMHTTP_INTERFACE_VERSION002"},
    {24, "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001"},
    {25, "SteamController003"},
    {26, "STEAMUGC_INTERFACE_VERSION007"},
    {27, "STEAMAPPLIST_INTERFACE_VERSION001"},
    {28, "STEAMMUSIC_INTERFACE_VERSION001"},
    {29, "STEAMMUSICREMOTE_INTERFACE_VERSION001"},
    {30, "STEAMHTMLSURFACE_INTERFACE_VERSION_003"},
    {34, "STEAMINVENTORY_INTERFACE_V001"},
    {35, "STEAMVIDEO_INTERFACE_V001"},
};

namespace {

bool s_initialised = false;
// Stays set after a failure, so later calls of Steam_Init return at once until
// Steam_ForgetFailedStart clears it.
bool s_startFailed = false;
std::string s_failureReason;
void* s_library = nullptr;

// The text goes through "%s", so a percent sign in it is not read as a format.
void Log(const char* text) { g_DebugConsole.Output("%s", text); }

// The function table and the interfaces point into the library, so they are cleared together with
// closing it.
void FreeLibrary() {
    ExternalLibrary_Close(s_library);
    s_library = nullptr;
    g_SteamApi = SteamApiTable{};
    Steam_ClearState(&g_SteamInterfaces);
}

// "<program folder>/steam_appid.txt" holding the id in decimal.
void WriteAppIdFile(int32_t appId) {
    std::string folder = LoadSave_GetProgramDirectory();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes are gone by now: "/game//" gives "/game/steam_appid.txt".
    std::string path = folder + "/steam_appid.txt";
    if (path.size() > 1024) path.resize(1024);
    g_DebugConsole.Output("steamfile:%s\n", path.c_str());
    FILE* file = LoadSave_OpenFile(path, "wb");
    // Failing to write the file is logged but does not stop the start.
    if (!file) {
        g_DebugConsole.Output("Failed to open %s\n", path.c_str());
        return;
    }
    std::fprintf(file, "%d", appId);
    std::fclose(file);
}

// The library's path in the program folder, links resolved; empty (with
// the reason in errno) when it is missing, not a regular file, or resolves
// to a place outside the folder.
std::string LibraryPath() {
    char folder[PATH_MAX], resolved[PATH_MAX];
    std::string candidate = LoadSave_GetProgramDirectory() + kSteamLibraryName;
    // Both paths are resolved before they are compared, so a link in the folder that leads
    // elsewhere is judged by its target.
    if (!realpath(LoadSave_GetProgramDirectory().c_str(), folder) || !realpath(candidate.c_str(), resolved))
        return std::string();
    struct stat info;
    if (!LoadSave_IsInside(resolved, folder) || stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) {
        // A refused path may leave errno unset, so a fixed reason is stored for the message in
        // LoadSteamLib.
        errno = EACCES;
        return std::string();
    }
    return resolved;
}

}  // namespace

bool Steam_IsInitialised() { return s_initialised; }

void Steam_ForgetFailedStart() { s_startFailed = false; }

void Steam_ClearState(SteamInterfaceSet* set) {
    for (void*& i : set->interfaces) i = nullptr;
}

bool LoadSteamLib() {
    // Cleared so that the message below can't report a leftover error.
    errno = 0;
    std::string path = LibraryPath();
    std::string error;
    if (!path.empty()) s_library = ExternalLibrary_Open(path.c_str(), &error);
    if (!s_library) {
        // errno is shown when the path was refused; when opening failed, 0 is shown and the
        // loader's own text follows.
        g_DebugConsole.Output("ERROR: Failed to load steam_api.dll error %d\n", path.empty() ? errno : 0);
        if (!error.empty()) g_DebugConsole.Output("%s\n", error.c_str());
        s_failureReason = "Error loading steam_api.dll";
        return false;
    }
    void** slots = reinterpret_cast<void**>(&g_SteamApi);
    // The table is filled as a plain array of pointers, so it may hold nothing but one pointer per
    // export.
    static_assert(sizeof(SteamApiTable) == kSteamApiExportCount * sizeof(void*));
    bool missed = false;
    for (int i = 0; i < kSteamApiExportCount; i++) {
        slots[i] = ExternalLibrary_Symbol(s_library, kSteamApiExportNames[i]);
        if (!slots[i]) {
            g_DebugConsole.Output("ERROR: Failed to find function %s error %d\n", kSteamApiExportNames[i], 0);
            // The loop goes on after a miss, so one run logs each absent export. The library stays
            // open on this failure; Steam_Init closes it.
            missed = true;
        }
    }
    if (missed) {
        s_failureReason = "Failed to find steam api functions";
        return false;
    }
    return true;
}

// Stops at the first missing interface with the earlier entries already stored, so the caller has
// to clear the set on failure.
bool Steam_FetchInterfaces(SteamInterfaceSet* set) {
    void* client = g_SteamApi.Client();
    if (!client) return false;
    const int32_t user = g_SteamApi.GetHSteamUser();
    const int32_t pipe = g_SteamApi.GetHSteamPipe();
    for (int i = 0; i < kSteamInterfaceCount; i++) {
        const SteamInterfaceInfo& info = kSteamInterfaces[i];
        // The utils getter takes the pipe but no user, unlike the others, so it needs its own
        // argument list.
        void* object = i == kSteamUtils ? SteamCall<void*>(client, info.clientSlot, pipe, info.version)
                                        : SteamCall<void*>(client, info.clientSlot, user, pipe, info.version);
        if (!object) {
            g_DebugConsole.Output("ERROR: Steam client does not supply %s\n", info.version);
            return false;
        }
        set->interfaces[i] = object;
    }
    return true;
}

void Steam_WarningHook(int32_t, const char* text) { g_DebugConsole.Output("%s", text ? text : ""); }

// Requires a bound function table. The order is API, interfaces, warning hook, then the feature
// modules, which look their interfaces up while starting.
bool _steamInit(int32_t) {
    Log("Steam - SteamAPI_InitSafe\n");
    if (!g_SteamApi.InitSafe()) {
        Log("SteamAPI_InitSafe() failed\n");
        s_failureReason = "Steam must be running to play this game (SteamAPI_InitSafe() failed)";
        return false;
    }
    Steam_ClearState(&g_SteamInterfaces);
    // A client that lacks an interface is not used at all: Steam is either
    // whole or off.
    if (!Steam_FetchInterfaces(&g_SteamInterfaces)) {
        s_failureReason = "Steam client does not supply every interface";
        Steam_ClearState(&g_SteamInterfaces);
        // The API is already running here, and Steam_Shutdown does nothing before s_initialised is
        // set, so it has to be stopped on the spot.
        g_SteamApi.Shutdown();
        return false;
    }
    Log("Steam - SteamClient()->SetWarningMessageHook()\n");
    // Installed before the modules start, so warnings raised by their first calls reach the
    // console.
    SteamCall<void>(g_SteamApi.Client(), kSteamClientSetWarningHook, &Steam_WarningHook);

    Log("Steam - Steam_UserStats_Init()\n");
    Steam_UserStats_Init();
    Log("Steam - Steam_RemoteStorage_Init()\n");
    Steam_RemoteStorage_Init();
    Log("Steam - Steam_Screenshots_Init()\n");
    Steam_Screenshots_Init();
    Log("Steam - Steam_Friends_Init()\n");
    Steam_Friends_Init();
    Log("Steam - Steam_UGC_Init()\n");
    Steam_UGC_Init();

    s_initialised = true;
    Log("g_bSteamInitialised being set to true");
    return true;
}

void Steam_Init() {
    if (s_initialised || s_startFailed) {
        Log("Steam already initialised\n");
        return;
    }
    int32_t appId = GameData_Header().steamAppId;
    // An id of 0 means the game does not use Steam: nothing is loaded and the start doesn't count
    // as failed.
    if (appId == 0) return;
    if (appId < 0) {
        // A negative id asks for a start without the id file: -1234 gives 1234, while a positive
        // 1234 is written to the file and 0 is passed on. INT32_MIN has no positive counterpart in
        // 32 bits, so it becomes INT32_MAX.
        appId = appId == INT32_MIN ? INT32_MAX : -appId;
        g_DebugConsole.Output("Steam being initialised with appId %d\n", appId);
    } else {
        WriteAppIdFile(appId);
        appId = 0;
    }

    s_failureReason.clear();
    Log("Steam_Init\n");
    if (LoadSteamLib()) {
        const bool started = _steamInit(appId);
        Log("Steam_Init\n");
        if (started) {
            Log("LoadSteamLib and _steamInit both ok\n");
            return;
        }
    } else {
        g_DebugConsole.Output("Failed LoadSteamLib() call: %s\n", s_failureReason.c_str());
    }
    s_startFailed = true;
    if (!s_failureReason.empty())
        g_DebugConsole.Output("SteamInit failed: %s\n", s_failureReason.c_str());
    else
        Log("SteamInit failed with no msg\n");
    // Comes after a failed load as well as a failed start, and leaves the table and interfaces
    // empty.
    FreeLibrary();
}

void Steam_StepUpdate() {
    if (!s_initialised) return;
    // Callbacks and answers run inside this call, before the statistics step, which can then act
    // on what they changed.
    g_SteamApi.RunCallbacks();
    Steam_UserStats_StepStore();
}

// Modules go first, then waiting requests, then the API, and the library last: handlers unregister
// through functions that the final step takes away.
void Steam_Shutdown() {
    if (!s_initialised) return;
    Log("Steam_Shutdown\n");
    Steam_UserStats_Shutdown();
    Steam_RemoteStorage_Shutdown();
    Steam_Screenshots_Shutdown();
    Steam_Friends_Shutdown();
    Steam_UGC_Shutdown();
    // Answers that never came: their handlers go before the library does.
    SteamRequest_DeleteAll();
    g_SteamApi.Shutdown();
    s_initialised = false;
    FreeLibrary();
}

// Gives 0 without the utils interface.
uint32_t Steam_AppId() {
    void* utils = Steam_Interface(kSteamUtils);
    return utils ? SteamCall<uint32_t>(utils, steamslot::kUtilsGetAppId) : 0;
}

bool Steam_LoggedOn() {
    void* user = Steam_Interface(kSteamUser);
    return user && SteamCall<bool>(user, steamslot::kUserLoggedOn);
}

uint64_t Steam_UserId() {
    void* user = Steam_Interface(kSteamUser);
    return user ? SteamCall<uint64_t>(user, steamslot::kUserGetSteamId) : 0;
}

// The upper 32 bits must be zero and the lower ones are the application id: 1234 matches
// application 1234, but 4294968530 (2^32 + 1234) does not.
bool Steam_IsThisGame(uint64_t gameId) { return (gameId >> 32) == 0 && Steam_IsThisApp(uint32_t(gameId)); }
bool Steam_IsThisApp(uint32_t appId) { return appId == Steam_AppId(); }

int32_t Steam_NextRequestId() {
    // The counter is shared by asynchronous requests, so it is read and raised under the lock and
    // two callers can't get the same id.
    DsMutexScope lock;
    return g_AsyncRequestCounter++;
}

void Steam_PostEvent(int32_t mapId) { AsyncEvent_Post(mapId, kSteamAsyncEvent); }
