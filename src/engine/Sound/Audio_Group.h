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
    // Loading and unloading other groups is not built: both answer false.
    static bool Load(int32_t group);
    static bool Unload(int32_t group);
    static bool IsLoaded(int32_t group);
    // Percent: 100 for a loaded group.
    static int32_t GetProgress(int32_t group);
    static const char* GetName(int32_t group);
    // The first step of every audio frame.
    static void Update();
    static void Destroy();
};

// Every voice of a sound of the group gets a soft stop.
void Audio_StopGroup(int32_t group);
// audio_sound_gain on every sound of the group, in index order.
void Audio_SetGroupGain(int32_t group, float gain, int32_t milliseconds);
