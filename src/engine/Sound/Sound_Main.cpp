/*
 * Keeps the older sounds in two arrays, records in s_sounds and names in s_names, which share
 * their indices and are resized together. Loading runs in a fixed order: Sound_Init reads the
 * records, Wave_Init uses their audoIndex to point them at their bytes, and Sound_Prepare sends
 * the preloading ones to the hardware. Sounds added by scripts take their bytes from a file into a
 * CStream instead. Either way CSound keeps only a handle into the hardware sound table, and
 * GetHardwareId loads a sound that has none.
 */
#include "Sound/Sound_Main.h"

#include <cstring>
#include <string>

#include "Base/FileSystem.h"
#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Code/ProgressConsole.h"
#include "Core/GameData.h"
#include "Core/GameDataView.h"
#include "Platform/MemoryManager.h"
#include "Platform/cARRAY_CLASS.h"
#include "Platform/cARRAY_MEMORY.h"
#include "Sound/Audio_Internal.h"
#include "Sound/SoundHardware.h"
#include "Support/Support_Stream.h"

namespace {

// Nine fields of 4 bytes: the name at 0, then kind, extension, file, effects, volume, pan, preload
// and, at 32, the wave index.
constexpr uint32_t kRecordSize = 36;

// A null slot is an index without a sound, left by a zero offset in the list or by Sound_Delete.
cARRAY_CLASS<CSound> s_sounds;
cARRAY_MEMORY<char> s_names;

void SetText(char*& field, const char* text) {
    // The old text is freed before the copy, so `text` must not point into the field itself.
    MemFree(field);
    field = String_Duplicate(text);
}

bool ValidIndex(int index) { return index >= 0 && index < s_sounds.GetLength(); }

// The record at a valid index goes; the slot stays.
void DropRecord(int index) {
    delete s_sounds.GetAt(index);
    // Nulling the slot keeps look-ups from returning the deleted record.
    s_sounds.SetAt(index, nullptr);
}

}  // namespace

// ---- CSound ----------------------------------------------------------------------------------

void CSound::Clear() {
    kind = -1;
    SetText(extension, nullptr);
    SetText(fileName, nullptr);
    volume = 1.0;
    effects = 0;
    pan = 0.0;
    preload = true;
    // The stream is owned and goes here. `wave` and audoIndex are left as they are; `wave` points
    // into the game data and is not this object's to free.
    delete stream;
    stream = nullptr;
    // The hardware keeps its entries; a cleared sound only forgets its own.
    handle = -1;
}

bool CSound::FillFromRecord(const GameDataChunk& chunk, uint32_t at) {
    Clear();
    const GameDataView& block = chunk.block;
    const char* ext = nullptr;
    const char* file = nullptr;
    // Volume, pan and the preload flag are read into locals because the fields have other types
    // (double and bool). The name at offset 0 is left to Sound_Init. After a false return the
    // record may be partly filled.
    float recordVolume = 1.0f, recordPan = 0.0f;
    int32_t preloadWord = 0;
    if (!block.Contains(at, kRecordSize) || !block.I32(at + 4, &kind) ||
        !block.StringAt(at + 8, &ext) || !block.StringAt(at + 12, &file) || !block.I32(at + 16, &effects) ||
        !block.F32(at + 20, &recordVolume) || !block.F32(at + 24, &recordPan) || !block.I32(at + 28, &preloadWord) ||
        !block.I32(at + 32, &audoIndex)) {
        return false;
    }
    SetText(extension, ext);
    SetText(fileName, file);
    volume = recordVolume;
    pan = recordPan;
    preload = preloadWord != 0;
    return true;
}

bool CSound::LoadFromFile(const char* path, int32_t kind_, bool preload_) {
    Clear();
    const std::string resolved = File_ExistingPath(path);
    if (resolved.empty()) return false;
    int size = 0;
    uint8_t* bytes = LoadSave_ReadWholeFile(resolved, &size);
    if (bytes == nullptr) return false;
    SetText(extension, File_GetExtension(resolved).c_str());
    SetText(fileName, File_GetFileName(resolved).c_str());
    stream = new CStream(static_cast<uint64_t>(size));
    stream->Write(bytes, static_cast<uint64_t>(size));
    // The stream has its own copy by now, so the file buffer can go.
    MemFree(bytes);
    // Set only after the file was read: a failed load leaves kind at -1, for which
    // LoadIntoHardware does nothing and returns -1.
    kind = kind_;
    preload = preload_;
    if (preload) LoadIntoHardware();
    return true;
}

int32_t CSound::LoadIntoHardware() {
    // Compares the first four characters with case, so ".MP3" does not match. A kind 0 sound goes
    // on to be loaded as a plain sound even with this extension.
    if (kind != 0 && extension != nullptr && std::strncmp(extension, ".mp3", 4) == 0) {
        // Played from its file by the music player.
        handle = LegacySound_LoadWave(nullptr, kind);
        return handle;
    }
    if (kind >= 0 && kind != 3) {
        if (wave == nullptr && stream == nullptr) return handle;
        // Game data bytes win over a stream when both are set.
        handle = wave != nullptr ? LegacySound_LoadWave(wave, kind) : LegacySound_LoadStream(stream, kind);
    } else if (kind == 3) {
        handle = LegacySound_LoadWave(nullptr, kind);
    }
    // Effects and pan have no effect on this back end; the volume fades in
    // by the next tick.
    if (handle >= 0) LegacySound_SetVolume(handle, static_cast<float>(volume), 0);
    return handle;
}

// A failed attempt that leaves the handle at -1 is repeated on the next call.
int32_t CSound::GetHardwareId() {
    if (handle < 0) LoadIntoHardware();
    return handle;
}

void CSound::Discard() { handle = -1; }

void CSound::Prepare() {
    if (preload) LoadIntoHardware();
}

// ---- The tables ------------------------------------------------------------------------------

void Sound_Clear() {
    s_sounds.Clear();
    s_names.Clear();
}

bool Sound_Init(const GameDataChunk& chunk) {
    Runner_ProgressConsole().Output("Sound_Init()\n");
    uint32_t count = 0;
    // The size is tested before the subtraction, which would wrap below 4, and the division avoids
    // overflow in count * 4. A chunk of 20 bytes has room for (20 - 4) / 4 = 4 offsets, so a count
    // of 5 fails.
    if (chunk.size < 4 || !chunk.block.U32(chunk.offset, &count) || (chunk.size - 4) / 4 < count) {
        return GameData_Fail("the sound list does not fit in its chunk");
    }
    Sound_Clear();
    s_sounds.SetLength(static_cast<int>(count));
    s_names.SetLength(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = chunk.block.Entry(chunk.offset, i);
        // A zero offset marks an index without a sound; its slot stays null.
        if (at == 0) continue;
        const char* name = nullptr;
        CSound* sound = new CSound;
        // Stored before it is filled, so the table already holds the record if reading it fails.
        s_sounds.SetAt(static_cast<int>(i), sound);
        if (!chunk.block.Contains(at, kRecordSize) || !chunk.block.StringAt(at, &name) ||
            !sound->FillFromRecord(chunk, at)) {
            return GameData_Fail("sound %u: its record at offset %u lies outside the game data", i, at);
        }
        s_names.SetAt(static_cast<int>(i), String_Duplicate(name));
    }
    return true;
}

bool Wave_Init(const GameDataChunk& chunk) {
    Runner_ProgressConsole().Output("Wave_Init()\n");
    uint32_t count = 0;
    if (!Audio_CheckWaveList(chunk.block, chunk.offset, chunk.size, &count)) return false;
    for (int i = 0; i < s_sounds.GetLength(); ++i) {
        CSound* sound = s_sounds.GetAt(i);
        if (sound == nullptr) continue;
        // The negative test comes before the cast, which would turn -1 into a huge index. An
        // unlisted sound gets a null wave and has nothing to load from the game data.
        const bool listed = sound->audoIndex >= 0 && static_cast<uint32_t>(sound->audoIndex) < count;
        const uint32_t at = listed ? chunk.block.Entry(chunk.offset, static_cast<uint32_t>(sound->audoIndex)) : 0;
        // A pointer into the game data, not a copy: that data must outlive the sound's last load.
        sound->wave = at != 0 ? chunk.block.At(at) : nullptr;
    }
    return true;
}

bool Sound_Prepare() {
    for (int i = 0; i < s_sounds.GetLength(); ++i) {
        if (CSound* sound = s_sounds.GetAt(i)) sound->Prepare();
    }
    return true;
}

int Sound_Count() { return s_sounds.GetLength(); }

bool Sound_Exists(int index) { return Sound_Get(index) != nullptr; }

const char* Sound_GetName(int index) {
    const char* name = Sound_Exists(index) ? s_names.GetAt(index) : nullptr;
    // A slot may have a record but no name, as after Sound_Replace on a deleted index.
    return name != nullptr ? name : "<undefined>";
}

int Sound_Find(const char* name) {
    for (int i = 0; name != nullptr && i < s_sounds.GetLength(); ++i) {
        const char* own = s_names.GetAt(i);
        // Names are compared exactly, and the first match wins when two sounds share one.
        if (s_sounds.GetAt(i) != nullptr && own != nullptr && std::strcmp(own, name) == 0) return i;
    }
    return -1;
}

CSound* Sound_Get(int index) { return ValidIndex(index) ? s_sounds.GetAt(index) : nullptr; }

int Sound_Add(const char* fileName, int kind, bool preload) {
    const int index = s_sounds.GetLength();
    s_sounds.SetLength(index + 1);
    s_names.SetLength(index + 1);
    // The sound is named by the path as given. Slot and name stay even when the load fails, so the
    // next call takes the following index.
    s_names.SetAt(index, String_Duplicate(fileName));
    CSound* sound = new CSound;
    s_sounds.SetAt(index, sound);
    return sound->LoadFromFile(fileName, kind, preload) ? index : -1;
}

bool Sound_Replace(int index, const char* fileName, int kind, bool preload) {
    if (!ValidIndex(index)) return false;
    // The old record is gone even if the new file cannot be read. The name is not changed, and a
    // deleted index may be filled again.
    DropRecord(index);
    CSound* sound = new CSound;
    s_sounds.SetAt(index, sound);
    return sound->LoadFromFile(fileName, kind, preload);
}

bool Sound_Delete(int index) {
    if (!Sound_Exists(index)) return false;
    DropRecord(index);
    cARRAY_Base::FreeIfManaged(s_names.GetAt(index));
    // The slot itself remains, so the indices of the other sounds do not move.
    s_names.SetAt(index, nullptr);
    return true;
}
