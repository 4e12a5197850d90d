#pragma once
// In-process providers: libraries built into the program that extensions
// (and external_define) bind to instead of a file on disk.
//
// A provider is asked before any file is looked for, by the file name as it
// was declared ("Steamworks.ksl.dll"). It hands out its functions by export
// name: every real a double, every text a const char*, at most 4
// arguments when any is a text, at most 16 reals otherwise, and a double or
// a const char* result (null: a string without text). Each is handed out
// as ExternalLibrary_Entry<&function>() (platform/ExternalLibrary.h), the
// type the engine calls it through. An export whose name contains
// "RegisterCallbacks" is an ExtensionRegisterCallbacks, called once, as
// soon as it is bound, with the four callbacks below.
//
// Registering a provider:
//
//     void* FindSteamFunction(const char* name);   // null: no such export
//     static const ExtensionProvider kSteam = {"Steamworks.ksl.dll", FindSteamFunction};
//     ExtensionProvider_Register(&kSteam);

#include <cstdint>

struct ExtensionProvider {
    const char* fileName;                            // compared byte for byte
    void* (*findFunction)(const char* exportName);  // null when it has none
};

// Adds a provider, replacing one of the same file name. The record must
// stay alive while it is registered.
void ExtensionProvider_Register(const ExtensionProvider* provider);
void ExtensionProvider_Unregister(const char* fileName);
// The provider of that declared file name, or null.
const ExtensionProvider* ExtensionProvider_Find(const char* fileName);

// ---- What a "RegisterCallbacks" export receives, in this order ----------------------------
// Raises an asynchronous event of that kind with the map in async_load at
// the next step (the map is destroyed afterwards).
using ExtensionPostEvent = void (*)(int32_t mapId, int32_t eventKind);
// A new map of `count` entries, each given as three arguments: the key
// (const char*), a double and a text (const char*); the entry is the text
// when it is not null, else the double. Returns the map id.
using ExtensionCreateMap = int32_t (*)(int32_t count, ...);
// Add an entry to a map; false when the id names no map. Safe from any
// thread (they take the data structures' lock).
using ExtensionAddReal = bool (*)(int32_t mapId, const char* key, double value);
using ExtensionAddString = bool (*)(int32_t mapId, const char* key, const char* text);
using ExtensionRegisterCallbacks = void (*)(ExtensionPostEvent, ExtensionCreateMap, ExtensionAddReal,
                                            ExtensionAddString);
