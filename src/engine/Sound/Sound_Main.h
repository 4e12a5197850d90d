#pragma once
// The older sound system's resources: one CSound per sound, from the game
// data when its options leave the newer system off, or added by scripts
// from files. A sound is loaded into the hardware sound table on demand
// (at preparation when it preloads). While the newer system is in use the
// tables stay empty.

#include <cstdint>

class CStream;
struct GameDataChunk;

class CSound {
public:
    CSound() { Clear(); }
    ~CSound() { Clear(); }
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Back to an empty record; a loaded sound lets its hardware entry go.
    void Clear();
    // Reads a SOND record at `at` (its name is the table's); false when a
    // field lies outside the data.
    bool FillFromRecord(const GameDataChunk& chunk, uint32_t at);
    // The file's bytes: false when the resolved path names no file.
    bool LoadFromFile(const char* path, int32_t kind, bool preload);
    // A new hardware entry for the sound; -1 when there is nothing to load.
    int32_t LoadIntoHardware();
    // The hardware entry, loading the sound first when it has none.
    int32_t GetHardwareId();
    // Forgets the hardware entry: the next use loads the sound anew.
    void Discard();
    void Prepare();

    int32_t kind = -1;          // 1 and 3: music
    char* extension = nullptr;  // from the file's last dot, e.g. ".wav"
    char* fileName = nullptr;   // without folders
    CStream* stream = nullptr;  // a script's file; none from the game data
    bool preload = true;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    int32_t handle = -1;             // the hardware entry; -1 while not loaded
    const uint8_t* wave = nullptr;   // an AUDO entry: u32 byte count, then the bytes
    int32_t audoIndex = -1;
};

// Loading the game data: the tables emptied, SOND's records, AUDO's waves.
void Sound_Clear();
bool Sound_Init(const GameDataChunk& chunk);
bool Wave_Init(const GameDataChunk& chunk);
// Start-up, once the hardware is made: the preloading sounds are loaded.
bool Sound_Prepare();

int Sound_Count();
bool Sound_Exists(int index);
// The name, or "<undefined>" without a record.
const char* Sound_GetName(int index);
// The first index whose name is exactly this; -1 for none.
int Sound_Find(const char* name);
CSound* Sound_Get(int index);
// A new index for a script's file (save area first, then the program
// folder); -1 when it names no file there, the new slot left empty.
int Sound_Add(const char* fileName, int kind, bool preload);
bool Sound_Replace(int index, const char* fileName, int kind, bool preload);
bool Sound_Delete(int index);
