#pragma once
// Audio groups: every sound belongs to one; group 0 (the game data's own
// audio) is always loaded. The table holds the groups the AGRP chunk names.
// Each other group's audio lies in "audiogroup<n>.dat" in the program
// folder: loading reads it on the main thread and readies the group's
// sounds on a worker thread; the next frame after the worker ends calls the
// group loaded and raises the "audiogroup_load" event. Unloading frees the
// audio once none of the group's sounds plays.

#include <cstdint>

class CSoundAsset;
class CThread;
template <class T>
class cARRAY_CLASS;

struct CAudioGroupEntry {
    int32_t state = 0;  // 0 unloaded, 1 loading, 2 loaded, 3 unloading
    int32_t index = 0;
    int32_t soundCount = 0;
    int32_t prepared = 0;  // sounds readied by the current load (the loader's)
    int32_t progress = 0;  // percent; under the loader's lock
    uint8_t* fileData = nullptr;  // the group's file while it is loaded
    char* name = nullptr;
    CThread* loader = nullptr;       // made at the first load
    CSoundAsset** sounds = nullptr;  // soundCount entries, not owned

    void SetName(const char* text);
    // Waits for a loader still running, then frees everything.
    void Clear();
    // One more sound readied (the loader thread).
    void AddProgress();
};

class CAudioGroup {
public:
    // The table with n unloaded, unnamed entries.
    static void Create(int32_t n);
    static int32_t GetCount();
    static CAudioGroupEntry* GetEntry(int32_t group);
    // Every group learns its sounds (once, at preparation).
    static void AssignSounds(const cARRAY_CLASS<CSoundAsset>& sounds);
    // Starts loading a group that is unloaded; false with a console line
    // when its file is missing or malformed or no loader can start.
    static bool Load(int32_t group);
    // A loaded group starts unloading: its voices are stopped softly.
    static bool Unload(int32_t group);
    static bool IsLoaded(int32_t group);
    // Percent: 100 for a loaded group, the loader's count while loading.
    static int32_t GetProgress(int32_t group);
    static const char* GetName(int32_t group);
    // The first step of every audio frame.
    static void Update();
    static void Destroy();
};

// Whether the bytes of a group's file hold a whole AUDO list; if so the
// group's sounds get their entries in them. Every offset and length is
// checked against the bytes.
bool AudioGroup_TakeEntries(uint8_t* data, int size, int32_t group);

// Starts a group's loader: a seam for tests of a loader that cannot start.
extern bool (*g_AudioGroupStartLoader)(CThread* thread, int32_t (*routine)(CThread*), void* data);

// Every voice of a sound of the group gets a soft stop.
void Audio_StopGroup(int32_t group);
// audio_sound_gain on every sound of the group, in index order.
void Audio_SetGroupGain(int32_t group, float gain, int32_t milliseconds);
