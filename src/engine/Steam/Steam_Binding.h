#pragma once
// What the Steam feature modules share of the binding: the library's
// exports, the interfaces fetched at start, and small helpers over them.
// Every helper answers as for a missing client when its interface is empty.

#include <cstdint>

#include "Steam/Steam_Api.h"

struct SteamInterfaceSet {
    void* interfaces[kSteamInterfaceCount];
};

extern SteamApiTable g_SteamApi;
extern SteamInterfaceSet g_SteamInterfaces;

inline void* Steam_Interface(SteamInterfaceIndex index) { return g_SteamInterfaces.interfaces[index]; }

// utils GetAppID; 0 without utils.
uint32_t Steam_AppId();
// user BLoggedOn; false without user.
bool Steam_LoggedOn();
// user GetSteamID; 0 without user.
uint64_t Steam_UserId();
// Whether a record's game or application id is this game's.
bool Steam_IsThisGame(uint64_t gameId);
bool Steam_IsThisApp(uint32_t appId);
// The next id of the asynchronous request counter.
int32_t Steam_NextRequestId();
// Posts a map as the asynchronous Steam event.
void Steam_PostEvent(int32_t mapId);
constexpr int32_t kSteamAsyncEvent = 69;

// The feature modules, started and stopped by the binding.
void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
// The deferred store of statistics, once per step.
void Steam_UserStats_StepStore();
void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();
void Steam_Friends_Init();
void Steam_Friends_Shutdown();
void Steam_UGC_Init();
void Steam_UGC_Shutdown();

#include <string>
// The path of a file a script names: the save area's copy when there is
// one, else the program folder's; empty when neither exists.
std::string Steam_LocalFilePath(const char* name);
