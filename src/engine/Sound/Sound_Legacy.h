#pragma once
// STAND-IN for the legacy sound table (sounds by index with a kind and a
// preload flag, loaded from files into the sound hardware). The table comes
// with the audio periphery; until then it holds no sound, so every look-up
// misses and every change fails, as for a missing sound. Its owner replaces
// this header with the real table, keeping these names.

#include <cstdint>

class CSound {
public:
    int32_t kind = 0;
    bool preload = false;
    void Discard() {}
    void LoadIntoHardware() {}
};

inline CSound* Sound_Get(int /*index*/) { return nullptr; }
inline bool Sound_Exists(int index) { return Sound_Get(index) != nullptr; }
inline const char* Sound_GetName(int /*index*/) { return "<undefined>"; }
inline int Sound_Find(const char* /*name*/) { return -1; }
// The new index, -1 when the file could not be loaded.
inline int Sound_Add(const char* /*fileName*/, int /*kind*/, bool /*preload*/) { return -1; }
inline bool Sound_Replace(int /*index*/, const char* /*fileName*/, int /*kind*/, bool /*preload*/) { return false; }
inline bool Sound_Delete(int /*index*/) { return false; }
