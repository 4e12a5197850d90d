/*
 * Keeps the table of audio groups and moves each group through four states: unloaded, loading,
 * loaded, unloading. CAudioGroup::Load reads the group's file, points its sounds into those bytes
 * and starts a loader thread that runs Prepare on them. Update, called once per audio frame,
 * notices that the thread has ended, marks the group loaded and posts the event. Unload merely
 * asks the voices to stop, and Update frees the bytes once they are silent. The percentage is
 * shared with the thread under the loader's lock. AssignSounds must have run before a load, which
 * refuses a group without sounds.
 */
#include "Sound/Audio_Group.h"

#include <cstdio>
#include <cstring>

#include "Base/LoadSave.h"
#include "Code/BuiltinTable.h"
#include "Code/Console.h"
#include "Core/GameDataView.h"
#include "Platform/MemoryManager.h"
#include "Platform/Thread.h"
#include "Platform/cARRAY_CLASS.h"
#include "Sound/Audio_Internal.h"
#include "Sound/SoundAsset_Class.h"
#include "Support/Async_Request.h"
#include "Support/DS_Registry.h"

namespace {

CAudioGroupEntry** s_entries = nullptr;
int32_t s_count = 0;

// The file's header: a form header, the tag "AUDO" and the chunk's length,
// then the chunk (its entry list) from byte 16.
constexpr uint32_t kHeaderSize = 16;

// Indexes the names by state, so the state has to be 0 to 3 in the order the entry's field
// documents.
void SetState(CAudioGroupEntry* entry, int32_t state) {
    static const char* const kNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};
    entry->state = state;
    g_OutputConsole.Output("Audio group %d -> %s\n", entry->index, kNames[state]);
}

// The sounds of an unloaded group point into no file.
void ForgetEntries(CAudioGroupEntry* entry) {
    // The sounds' pointers lead into fileData, so they are cleared before the block is freed.
    for (int32_t i = 0; i < entry->soundCount; ++i) {
        CSoundAsset* asset = entry->sounds[i];
        asset->DeleteBuffer();
        asset->audoEntry = nullptr;
        asset->data = nullptr;
        asset->dataSize = 0;
    }
    MemFree(entry->fileData);
    entry->fileData = nullptr;
}

// The loader thread: readies the group's sounds in index order.
int32_t LoadThread(CThread* thread) {
    CAudioGroupEntry* entry = static_cast<CAudioGroupEntry*>(thread->data);
    for (int32_t i = 0; i < entry->soundCount; ++i) {
        entry->sounds[i]->Prepare(entry->index);
        // Counted after Prepare returns, so the percentage covers finished sounds.
        entry->AddProgress();
    }
    return 0;
}

// Wraps the member function in a plain function, the type g_AudioGroupStartLoader holds.
bool StartLoader(CThread* thread, int32_t (*routine)(CThread*), void* data) { return thread->Start(routine, data); }

// No active voice plays a sound of the group.
bool IsGroupSilent(int32_t group) {
    // A voice that is still stopping softly stays active and so keeps its group from being silent.
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        const CAudioVoice* voice = g_AudioVoices.GetAt(i);
        const CSoundAsset* asset = voice->active ? Audio_GetAsset(voice->soundId) : nullptr;
        if (asset != nullptr && asset->audioGroup == group) return false;
    }
    return true;
}

void PostLoaded(int32_t group) {
    const int32_t map = DsMap_CreateEmpty();
    DsMap_AddString(map, "type", "audiogroup_load");
    DsMap_AddReal(map, "group_id", group);
    AsyncEvent_Post(map, ASYNC_EVENT_SAVE_LOAD);
}

}  // namespace

bool (*g_AudioGroupStartLoader)(CThread*, int32_t (*)(CThread*), void*) = StartLoader;

bool AudioGroup_TakeEntries(uint8_t* data, int size, int32_t group) {
    uint32_t length = 0;
    // The signed comparison also turns away a negative size, and the smallest file accepted is 20
    // bytes: the header and a list count.
    if (size < static_cast<int>(kHeaderSize + 4) || std::memcmp(data + 8, "AUDO", 4) != 0) return false;
    std::memcpy(&length, data + 12, 4);
    // The size test above keeps this subtraction from wrapping. A 100-byte file allows a chunk of
    // at most 84 bytes.
    if (length == 0 || length > static_cast<uint32_t>(size) - kHeaderSize) return false;
    // The view spans the whole file, so the list's offsets count from the start of the file, not
    // from byte 16.
    GameDataView file{data, static_cast<uint32_t>(size)};
    GameData_ClearError();
    const bool ok = Audio_WAVs(file, kHeaderSize, length, group);
    GameData_ClearError();  // the console line says it; nothing else should see it
    return ok;
}

void CAudioGroupEntry::SetName(const char* text) {
    // The old name goes before the copy is made, so text must not be this entry's own name.
    MemFree(name);
    name = String_Duplicate(text);
}

void CAudioGroupEntry::Clear() {
    // The loader works on this entry: it ends before the entry goes.
    if (loader != nullptr) loader->Join();
    delete loader;
    loader = nullptr;
    MemFree(fileData);
    fileData = nullptr;
    MemFree(sounds);
    sounds = nullptr;
    MemFree(name);
    name = nullptr;
    soundCount = prepared = progress = 0;
}

void CAudioGroupEntry::AddProgress() {
    // Needs no lock: Load resets this count before the thread starts, and during a load just the
    // thread touches it.
    ++prepared;
    MutexLock lock(loader->termMutex);
    // With 3 sounds this gives 33, 66, 100. The divisor is not zero, because Load refuses an empty
    // group.
    progress = prepared * 100 / soundCount;
}

void CAudioGroup::Create(int32_t n) {
    // A second table replaces the first; with n of 0 or less no table is left at all.
    Destroy();
    if (n <= 0) return;
    s_entries = static_cast<CAudioGroupEntry**>(MemAlloc(sizeof(CAudioGroupEntry*) * static_cast<size_t>(n)));
    for (int32_t i = 0; i < n; ++i) {
        s_entries[i] = new CAudioGroupEntry;
        s_entries[i]->index = i;
    }
    s_count = n;
}

int32_t CAudioGroup::GetCount() { return s_count; }

CAudioGroupEntry* CAudioGroup::GetEntry(int32_t group) {
    return group >= 0 && group < s_count ? s_entries[group] : nullptr;
}

// Counts each group's sounds, allocates arrays of exactly that size, then fills them in index
// order. Sounds of groups 0, 1, 0 give counts of 2 and 1. A null slot, or a sound whose group is
// outside the table, is passed over in both passes, which must agree for the arrays to fit.
void CAudioGroup::AssignSounds(const cARRAY_CLASS<CSoundAsset>& sounds) {
    if (s_count == 0) return;
    auto groupOf = [&](int i) -> CAudioGroupEntry* {
        const CSoundAsset* asset = sounds.GetAt(i);
        return asset != nullptr ? GetEntry(asset->audioGroup) : nullptr;
    };
    for (int32_t g = 0; g < s_count; ++g) s_entries[g]->soundCount = 0;
    for (int i = 0; i < sounds.GetLength(); ++i) {
        if (CAudioGroupEntry* entry = groupOf(i)) ++entry->soundCount;
    }
    int32_t* filled = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * static_cast<size_t>(s_count)));
    for (int32_t g = 0; g < s_count; ++g) {
        CAudioGroupEntry* entry = s_entries[g];
        MemFree(entry->sounds);
        entry->sounds = entry->soundCount > 0 ? static_cast<CSoundAsset**>(MemAlloc(
                                                    sizeof(CSoundAsset*) * static_cast<size_t>(entry->soundCount)))
                                              : nullptr;
    }
    for (int i = 0; i < sounds.GetLength(); ++i) {
        if (CAudioGroupEntry* entry = groupOf(i)) entry->sounds[filled[entry->index]++] = sounds.GetAt(i);
    }
    MemFree(filled);
}

bool CAudioGroup::IsLoaded(int32_t group) {
    // Holds even when the game has no group table.
    if (group == 0) return true;
    const CAudioGroupEntry* entry = GetEntry(group);
    return entry != nullptr && entry->state == 2;
}

bool CAudioGroup::Load(int32_t group) {
    CAudioGroupEntry* entry = group == 0 ? nullptr : GetEntry(group);
    // A group still loading or unloading is refused too, so one entry never has two loads under
    // way.
    if (entry == nullptr || entry->soundCount == 0 || entry->state != 0) return false;
    char fileName[128];
    std::snprintf(fileName, sizeof fileName, "audiogroup%d.dat", group);
    int size = 0;
    uint8_t* data = LoadSave_ReadBundleFile(fileName, &size);
    if (data == nullptr) {
        g_OutputConsole.Output("Failed to load %s\n", fileName);
        return false;
    }
    if (!AudioGroup_TakeEntries(data, size, group)) {
        g_OutputConsole.Output("Format error loading %s\n", fileName);
        // Audio_WAVs checks the whole list before it sets a pointer, so no sound refers to these
        // bytes yet.
        MemFree(data);
        return false;
    }
    // From here the entry owns the bytes, which must outlive the pointers its sounds hold into
    // them.
    entry->fileData = data;
    SetState(entry, 1);
    // The loader makes OpenAL buffers: the context must exist first, and
    // only this thread may make it.
    Audio_Wake();
    // The thread object is kept after a load and used again by the next one.
    if (entry->loader == nullptr) entry->loader = new CThread;
    entry->prepared = 0;
    {
        MutexLock lock(entry->loader->termMutex);
        entry->progress = 0;
    }
    if (!g_AudioGroupStartLoader(entry->loader, LoadThread, entry)) {
        // Not a load with nothing prepared: the group stays unloaded.
        g_OutputConsole.Output("Failed to load %s\n", fileName);
        // Takes back the pointers AudioGroup_TakeEntries set and frees the file, so a later Load
        // can begin afresh.
        ForgetEntries(entry);
        SetState(entry, 0);
        return false;
    }
    return true;
}

bool CAudioGroup::Unload(int32_t group) {
    CAudioGroupEntry* entry = group == 0 ? nullptr : GetEntry(group);
    if (entry == nullptr || entry->state != 2) return false;
    // The audio stays in memory in this state, since voices may still be playing it; Update
    // completes the unload.
    SetState(entry, 3);
    Audio_StopGroup(group);
    return true;
}

int32_t CAudioGroup::GetProgress(int32_t group) {
    if (group == 0) return 100;
    CAudioGroupEntry* entry = GetEntry(group);
    if (entry == nullptr) return 0;
    if (entry->state == 2) return 100;
    if (entry->state != 1 || entry->loader == nullptr) return 0;
    MutexLock lock(entry->loader->termMutex);
    // Can already read 100 while IsLoaded is still false, because the state changes at the next
    // Update.
    return entry->progress;
}

const char* CAudioGroup::GetName(int32_t group) {
    const CAudioGroupEntry* entry = GetEntry(group);
    return entry != nullptr && entry->name != nullptr ? entry->name : "<undefined>";
}

void CAudioGroup::Update() {
    // Starts at 1 because group 0 is neither loaded nor unloaded here.
    for (int32_t g = 1; g < s_count; ++g) {
        CAudioGroupEntry* entry = s_entries[g];
        if (entry->state == 3 && IsGroupSilent(g)) {
            ForgetEntries(entry);
            SetState(entry, 0);
        } else if (entry->state == 1 && entry->loader != nullptr && !entry->loader->running) {
            entry->loader->Join();
            // The state changes before the event is posted, so whoever handles the event does not
            // find the group still loading.
            SetState(entry, 2);
            PostLoaded(g);
        }
    }
}

void CAudioGroup::Destroy() {
    // Create calls this before any table exists; the count is 0 then and the loop does nothing.
    for (int32_t i = 0; i < s_count; ++i) {
        s_entries[i]->Clear();
        delete s_entries[i];
    }
    MemFree(s_entries);
    s_entries = nullptr;
    s_count = 0;
}

void Audio_StopGroup(int32_t group) {
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) {
        CAudioVoice* voice = g_AudioVoices.GetAt(i);
        const CSoundAsset* asset = voice->active ? Audio_GetAsset(voice->soundId) : nullptr;
        // A soft stop, so the voice can outlast this call; IsGroupSilent watches for its end.
        if (asset != nullptr && asset->audioGroup == group) Audio_StopVoice(voice, false);
    }
}

void Audio_SetGroupGain(int32_t group, float gain, int32_t milliseconds) {
    for (int i = 0; i < g_AudioSounds.GetLength(); ++i) {
        const CSoundAsset* asset = g_AudioSounds.GetAt(i);
        // The table index serves as the sound's id, since ids of the game data's sounds begin at
        // 0. Sounds that are not playing are set as well.
        if (asset != nullptr && asset->audioGroup == group) Audio_SetGain(i, gain, milliseconds);
    }
}
