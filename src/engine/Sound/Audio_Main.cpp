// The sound assets of the newer audio system: the SOND, AUDO and AGRP
// chunks, the asset tables with their id spaces, and streams.
#include "Sound/Audio_Main.h"

#include <cstring>
#include <string>

#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Code/Code_Constant.h"
#include "Code/Console.h"
#include "Code/ProgressConsole.h"
#include "Core/GameData.h"
#include "Core/RunFlags.h"
#include "Graphics/DebugOverlay.h"
#include "Option/Option_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/ServiceTable.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Sound_Main.h"

bool g_AudioOff = false;
cARRAY_CLASS<CSoundAsset> g_AudioSounds;
cARRAY_MEMORY<char> g_AudioNames;
cARRAY_CLASS<CSoundAsset> g_AudioStreams;

namespace {
// The debug overlay draws the audio views that the debug flag word switches on.
const ServiceInstaller s_overlayViews([] {
    g_DebugOverlayServices.drawAudioSources = Audio_DrawDebugOverlay;
    g_DebugOverlayServices.drawSyncGroups = Audio_DebugSyncGroups;
});


// The last field read lies at byte 32 and takes 4 bytes, which makes 36.
constexpr uint32_t kSoundRecordSize = 36;
const char* const kUndefined = "<undefined>";

// The text goes through "%s" so that a percent sign in it is not taken as a format.
void StartupLog(const char* text) { Runner_ProgressConsole().Output("%s", text); }

// A chunk that is a list: its count, with every offset inside the chunk.
bool ReadChunkList(const GameDataChunk& chunk, const char* what, uint32_t* count) {
    if (chunk.size < 4 || !chunk.block.U32(chunk.offset, count)) {
        return GameData_Fail("the %s list has no room for its count", what);
    }
    // Dividing the size avoids multiplying a count from the file, which could overflow. A chunk of
    // 20 bytes has room for 4 offsets, so a count of 5 fails. The test above has ruled out sizes
    // below 4, so the subtraction cannot wrap.
    if ((chunk.size - 4) / 4 < *count) {
        return GameData_Fail("%u %s do not fit in the chunk's %u bytes", *count, what, chunk.size);
    }
    return true;
}

bool ReadSoundRecord(const GameDataView& block, uint32_t at, uint32_t index, SoundRecord* record) {
    if (!block.Contains(at, kSoundRecordSize)) {
        return GameData_Fail("sound %u: its record at offset %u runs past the end of the game data", index, at);
    }
    const char* extension = nullptr;
    // The chain stops at the first field that cannot be read. The extension is read but not kept,
    // yet a bad one still fails the record.
    return block.StringAt(at, &record->name) && block.I32(at + 4, &record->kind) &&
           block.StringAt(at + 8, &extension) && block.StringAt(at + 12, &record->fileName) &&
           block.F32(at + 20, &record->volume) && block.I32(at + 28, &record->audioGroup) &&
           block.I32(at + 32, &record->audoIndex);
}

// SOND and AUDO go to the newer system's tables or to the older system's.
bool ReadSond(const GameDataChunk& chunk) { return Audio_NewSystem() ? Audio_Load(chunk) : Sound_Init(chunk); }

bool ReadAudo(const GameDataChunk& chunk) {
    // The game data's own list always belongs to group 0; other groups come through
    // AudioGroup_TakeEntries.
    return Audio_NewSystem() ? Audio_WAVs(chunk.block, chunk.offset, chunk.size, 0) : Wave_Init(chunk);
}

// Under the older system the chunk is passed over and counts as read.
bool ReadAgrp(const GameDataChunk& chunk) { return !Audio_NewSystem() || AudioGroup_Load(chunk); }

// Before every walk: the previous game's sounds go.
void ClearTables() {
    // Both systems are cleared whichever is chosen now, as the previous game may have used the
    // other.
    Sound_Clear();
    Audio_FreeAssets();
    CAudioGroup::Destroy();
}

}  // namespace

bool Audio_NewSystem() { return g_Options.newAudio; }

// Fills two parallel tables in which slot i is sound id i. A bad record ends the load with false,
// and the sounds read before it stay in the tables.
bool Audio_Load(const GameDataChunk& chunk) {
    StartupLog("Audio_Load()\n");
    uint32_t count = 0;
    if (!ReadChunkList(chunk, "sounds", &count)) return false;
    // A second SOND chunk replaces the first.
    g_AudioSounds.Clear();
    g_AudioNames.Clear();
    g_AudioSounds.SetLength(static_cast<int>(count));
    g_AudioNames.SetLength(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = chunk.block.Entry(chunk.offset, i);
        // A zero offset leaves both slots empty rather than closing the gap, so later sounds keep
        // their ids.
        if (at == 0) continue;
        SoundRecord record{};
        if (!ReadSoundRecord(chunk.block, at, i, &record)) return false;
        CSoundAsset* asset = new CSoundAsset;
        asset->LoadFromChunk(record);
        g_AudioSounds.SetAt(static_cast<int>(i), asset);
        g_AudioNames.SetAt(static_cast<int>(i), String_Duplicate(record.name));
    }
    return true;
}

bool Audio_CheckWaveList(const GameDataView& file, uint32_t listOffset, uint32_t length, uint32_t* count) {
    if (length < 4 || !file.U32(listOffset, count)) return GameData_Fail("the audio list has no room for its count");
    // The division comes first: once it passes, 4 * count is at most length - 4 and cannot
    // overflow in the second test.
    if ((length - 4) / 4 < *count || !file.Contains(listOffset + 4, 4 * *count)) {
        return GameData_Fail("%u audio entries do not fit in the chunk's %u bytes", *count, length);
    }
    // Entries are checked against the whole view, not against the list's length. A zero offset is
    // an absent entry and is allowed.
    for (uint32_t i = 0; i < *count; ++i) {
        const uint32_t at = file.Entry(listOffset, i);
        uint32_t bytes = 0;
        if (at == 0) continue;
        if (!file.U32(at, &bytes)) return false;
        // The length word was just read at this offset, so adding 4 stays within the data. The
        // upper limit keeps the byte count within a signed 32-bit integer.
        if (!file.Contains(at + 4, bytes) || bytes > INT32_MAX) {
            return GameData_Fail("audio entry %u of %u bytes at offset %u runs past the end of the data", i, bytes, at);
        }
    }
    return true;
}

// Walks the sound table, not the list, so SOND must have been read before. Sounds of other groups
// keep the entries they have.
bool Audio_WAVs(const GameDataView& file, uint32_t listOffset, uint32_t length, int32_t group) {
    StartupLog("Audio_WAVs()\n");
    uint32_t count = 0;
    // Every entry is checked before any sound points at one.
    if (!Audio_CheckWaveList(file, listOffset, length, &count)) return false;
    for (int i = 0; i < g_AudioSounds.GetLength(); ++i) {
        CSoundAsset* asset = g_AudioSounds.GetAt(i);
        if (asset == nullptr) continue;
        // Without a group table every sound falls to group 0. The table therefore has to exist
        // before the AUDO list is read, or the groups from the sound records are lost.
        if (CAudioGroup::GetCount() == 0) asset->audioGroup = 0;
        if (asset->audioGroup != group) continue;
        // An index outside the list is no error: with 5 entries, a sound with index 7 or -1 simply
        // gets a null entry.
        const bool listed = asset->audoIndex >= 0 && static_cast<uint32_t>(asset->audoIndex) < count;
        const uint32_t at = listed ? file.Entry(listOffset, static_cast<uint32_t>(asset->audoIndex)) : 0;
        // Points at the entry's length word, with the audio bytes following it. Nothing is copied,
        // so the memory behind the view must stay as long as the sound refers to it.
        asset->audoEntry = at != 0 ? file.At(at) : nullptr;
    }
    return true;
}

// Collects all names first and builds the table only when each one could be read, so a malformed
// chunk leaves no half-named table.
bool AudioGroup_Load(const GameDataChunk& chunk) {
    StartupLog("AudioGroup_Load()\n");
    uint32_t count = 0;
    if (!ReadChunkList(chunk, "audio groups", &count)) return false;
    // One element more than needed, so an empty list does not ask for zero bytes.
    const char** names = static_cast<const char**>(MemAlloc(sizeof(char*) * (count + 1)));
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        const uint32_t at = chunk.block.Entry(chunk.offset, i);
        // Unlike in the sound list, a zero offset is an error here: group numbers need a record
        // each.
        if (at == 0 || !chunk.block.Contains(at, 4)) {
            ok = GameData_Fail("audio group %u: its record at offset %u lies outside the game data", i, at);
        } else {
            ok = chunk.block.StringAt(at, &names[i]);
        }
    }
    // An empty list creates no table, in which case Audio_WAVs puts all sounds into group 0.
    if (ok && count > 0) {
        CAudioGroup::Create(static_cast<int32_t>(count));
        for (uint32_t i = 0; i < count; ++i) CAudioGroup::GetEntry(static_cast<int32_t>(i))->SetName(names[i]);
    }
    // Frees the array of pointers alone; SetName has made its own copies of the texts.
    MemFree(names);
    return ok;
}

void Audio_RegisterChunkReaders() {
    // The readers ask which system is in use when they run, not at registration, so this can be
    // called before the options are known.
    GameData_RegisterChunk("SOND", ReadSond, ClearTables);
    GameData_RegisterChunk("AUDO", ReadAudo);
    GameData_RegisterChunk("AGRP", ReadAgrp);
    g_ConstantAssetFinders.audio = Audio_FindAssetByName;
}

void Audio_PrepareSounds() {
    if (g_AudioOff || !Audio_NewSystem()) return;
    // Gives the groups their sound counts; until this has run, CAudioGroup::Load refuses them as
    // empty.
    CAudioGroup::AssignSounds(g_AudioSounds);
    for (int i = 0; i < g_AudioSounds.GetLength(); ++i) {
        // Runs for sounds of all groups, not just group 0; a group's loader calls Prepare again
        // with its own number.
        if (CSoundAsset* asset = g_AudioSounds.GetAt(i)) asset->Prepare(0, true);
    }
}

CSoundAsset* Audio_TableEntry(const cARRAY_CLASS<CSoundAsset>& table, int32_t id, int32_t base) {
    // The subtraction happens only once id has reached base. With base 300000, id 300002 is slot
    // 2.
    return id >= base && id - base < table.GetLength() ? table.GetAt(id - base) : nullptr;
}

// The tests go upwards through the id ranges, each relying on the ones before. Id 200003 is queue
// 3, while a negative id or one past the last sound reaches the buffer-sound lookup and gives null
// there. Voice ids give null.
CSoundAsset* Audio_GetAsset(int32_t id) {
    if (id >= 0 && id < g_AudioSounds.GetLength()) return g_AudioSounds.GetAt(id);
    if (id < AUDIO_QUEUE_BASE) return Audio_TableEntry(g_AudioBufferSounds, id, AUDIO_BUFFER_SOUND_BASE);
    if (id < AUDIO_STREAM_BASE) return Audio_TableEntry(g_AudioQueues, id, AUDIO_QUEUE_BASE);
    if (id >= AUDIO_VOICE_BASE) return nullptr;
    CSoundAsset* stream = Audio_TableEntry(g_AudioStreams, id, AUDIO_STREAM_BASE);
    // A destroyed stream may still fill its slot, so it is filtered out here.
    return stream != nullptr && !stream->destroyed ? stream : nullptr;
}

const char* Audio_GetName(int32_t id) {
    if (!Audio_NewSystem()) return kUndefined;
    // A voice id is first turned into the id of the sound it plays: voice 400001 playing sound 7
    // gives the name of sound 7. Buffer sounds, queues and streams lie past the name table and
    // come out undefined.
    if (id >= AUDIO_VOICE_BASE) {
        const CAudioVoice* voice = Audio_FindVoice(id);
        id = voice != nullptr ? voice->soundId : -1;
    }
    if (id < 0 || id >= g_AudioNames.GetLength() || g_AudioNames.GetAt(id) == nullptr) return kUndefined;
    return g_AudioNames.GetAt(id);
}

int Audio_FindAssetByName(const char* name) {
    if (name == nullptr) return -1;
    int found = -1;
    for (int i = 0; i < g_AudioNames.GetLength(); ++i) {
        const char* entry = g_AudioNames.GetAt(i);
        // There is no early exit, so with the same name at 2 and 5 the result is 5. Case matters.
        if (entry != nullptr && std::strcmp(entry, name) == 0) found = i;
    }
    return found;
}

// Counts slots, including empty ones, for which Audio_GetAssetName gives null.
int32_t Audio_GetAssetCount() { return g_AudioNames.GetLength(); }

const char* Audio_GetAssetName(int32_t index) { return g_AudioNames.GetAt(index); }

bool Audio_Exists(int32_t id) {
    if (g_AudioOff) return false;
    // A voice exists only while it plays. Ids of buffer sounds, queues and streams fail the test
    // below and give false.
    if (id >= AUDIO_VOICE_BASE) return Audio_VoiceIsPlaying(Audio_FindVoice(id));
    return id >= 0 && id < g_AudioSounds.GetLength() && g_AudioSounds.GetAt(id) != nullptr;
}

int32_t Audio_GetType(int32_t id) {
    const CSoundAsset* asset = g_AudioOff ? nullptr : Audio_GetAsset(id);
    if (asset == nullptr) return -1;
    return asset->streamed ? 1 : 0;
}

int32_t Audio_CreateStream(const char* fileName) {
    std::string path;
    // The save folder is tried first, so a file there hides one of the same name in the program's
    // folder.
    if (fileName != nullptr && LoadSave_SaveFileExists(fileName)) {
        path = LoadSave_ResolveSavePath(fileName);
    } else if (fileName != nullptr && LoadSave_BundleFileExists(fileName)) {
        path = LoadSave_ResolveBundlePath(fileName);
    } else {
        g_OutputConsole.Output("audio_create_stream : could not file file '%s'\n", fileName != nullptr ? fileName : "");
        return -1;
    }
    CSoundAsset* stream = new CSoundAsset;
    stream->alBuffer = 0;
    stream->channels = 1;
    stream->length = 0.0f;
    stream->streamed = 1;
    stream->compressed = 1;
    stream->name = String_Duplicate(path.c_str());
    // A copy separate from name. Having it set makes Audio_ResolveStreamPath leave this stream
    // alone.
    stream->resolvedPath = String_Duplicate(path.c_str());
    const int32_t id = AUDIO_STREAM_BASE + g_AudioStreams.AddToFreeSlot(stream);
    g_OutputConsole.Output("create stream %d\n", id);
    return id;
}

int32_t Audio_DestroyStream(int32_t id) {
    if (id < AUDIO_STREAM_BASE || id >= AUDIO_VOICE_BASE) {
        g_OutputConsole.Output("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    const int32_t slot = id - AUDIO_STREAM_BASE;
    // Looks in the slot directly instead of through Audio_GetAsset, so a stream already marked
    // destroyed is still found and gives 1 again.
    CSoundAsset* stream = slot < g_AudioStreams.GetLength() ? g_AudioStreams.GetAt(slot) : nullptr;
    if (stream == nullptr) return -1;
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        if (voice->soundId == id) Audio_StopVoice(voice, true);
    }
    // Set after the voices are stopped, because from here on Audio_GetAsset no longer finds the
    // stream. The asset itself is not deleted here.
    stream->destroyed = 1;
    return 1;
}

void Audio_ResolveStreamPath(CSoundAsset* sound) {
    // A path already found is kept. When the file is missing the path stays null, so a later call
    // looks again.
    if (!sound->streamed || sound->resolvedPath != nullptr || sound->name == nullptr) return;
    if (LoadSave_BundleFileExists(sound->name)) {
        sound->resolvedPath = String_Duplicate(LoadSave_ResolveBundlePath(sound->name).c_str());
    }
}

void Audio_FreeAssets() {
    g_AudioSounds.Clear();
    // Goes together with the sounds, as both tables must keep the same length.
    g_AudioNames.Clear();
    g_AudioBufferSounds.Clear();
    g_AudioQueues.Clear();
    g_AudioStreams.Clear();
}
