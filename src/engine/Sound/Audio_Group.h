#pragma once
// Audio groups: every sound belongs to one; group 0 (the game data's own
// audio) is always loaded. The table holds the groups the AGRP chunk names.
//
// Loading and unloading the other groups from their own files is not built
// yet: until then those groups stay unloaded and their sounds refuse to play.

#include <cstdint>

class CSoundAsset;
template <class T>
class cARRAY_CLASS;

struct CAudioGroupEntry {
    int32_t state = 0;  // 0 unloaded, 1 loading, 2 loaded, 3 unloading
    int32_t index = 0;
    int32_t soundCount = 0;
    char* name = nullptr;
    CSoundAsset** sounds = nullptr;  // soundCount entries, not owned

    void SetName(const char* text);
    void Clear();
};

class CAudioGroup {
public:
    // The table with n unloaded, unnamed entries.
    static void Create(int32_t n);
    static int32_t GetCount();
    static CAudioGroupEntry* GetEntry(int32_t group);
    // Every group learns its sounds (once, at preparation).
    static void AssignSounds(const cARRAY_CLASS<CSoundAsset>& sounds);
    static bool IsLoaded(int32_t group);
    static const char* GetName(int32_t group);
    // The first step of every audio frame.
    static void Update();
    static void Destroy();
};
