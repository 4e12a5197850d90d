#pragma once
// Steam: the client library bound at run time, its start, per-step pump
// and shutdown. Steam is optional: with no application id in the game
// data, without the library, or when the start fails, the game runs on
// without it and every steam_* built-in gives its failure value.

#include <cstdint>

struct SteamInterfaceSet;

// Starts Steam, then registers the steam_* built-ins.
void Steam_RegisterFunctions();
// The 82 steam_* built-ins alone.
void Steam_RegisterBuiltins();
// Reads the application id, writes the application-id file when asked to,
// loads the library and starts the API. Does nothing once tried.
void Steam_Init();
// Opens the client library of the program folder and looks up its exports.
bool LoadSteamLib();
// Starts the API, fetches the interfaces and starts the feature modules.
bool _steamInit(int32_t appId);
// False at the first interface the client does not supply.
bool Steam_FetchInterfaces(SteamInterfaceSet* set);
void Steam_ClearState(SteamInterfaceSet* set);
// Once per step after the network poll: the library's callbacks and the
// deferred store of statistics.
void Steam_StepUpdate();
void Steam_Shutdown();
bool Steam_IsInitialised();
void Steam_WarningHook(int32_t severity, const char* text);
// A failed start is not tried again in the same process; tests start each
// case afresh.
void Steam_ForgetFailedStart();

// The library's file name in the program folder.
constexpr const char* kSteamLibraryName = "libsteam_api.so";
