#include "Sound/Audio_Group.h"

#include "Code/BuiltinTable.h"
#include "Platform/MemoryManager.h"
#include "Platform/cARRAY_CLASS.h"
#include "Sound/Audio_Internal.h"
#include "Sound/SoundAsset_Class.h"

namespace {

CAudioGroupEntry** s_entries = nullptr;
int32_t s_count = 0;

}  // namespace

void CAudioGroupEntry::SetName(const char* text) {
    MemFree(name);
    name = String_Duplicate(text);
}

void CAudioGroupEntry::Clear() {
    MemFree(sounds);
    sounds = nullptr;
    MemFree(name);
    name = nullptr;
    soundCount = 0;
}

void CAudioGroup::Create(int32_t n) {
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
    if (group == 0) return true;
    const CAudioGroupEntry* entry = GetEntry(group);
    return entry != nullptr && entry->state == 2;
}

bool CAudioGroup::Load(int32_t) { return false; }
bool CAudioGroup::Unload(int32_t) { return false; }

int32_t CAudioGroup::GetProgress(int32_t group) { return IsLoaded(group) ? 100 : 0; }

const char* CAudioGroup::GetName(int32_t group) {
    const CAudioGroupEntry* entry = GetEntry(group);
    return entry != nullptr && entry->name != nullptr ? entry->name : "<undefined>";
}

void CAudioGroup::Update() {}

void CAudioGroup::Destroy() {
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
        if (asset != nullptr && asset->audioGroup == group) Audio_StopVoice(voice, false);
    }
}

void Audio_SetGroupGain(int32_t group, float gain, int32_t milliseconds) {
    for (int i = 0; i < g_AudioSounds.GetLength(); ++i) {
        const CSoundAsset* asset = g_AudioSounds.GetAt(i);
        if (asset != nullptr && asset->audioGroup == group) Audio_SetGain(i, gain, milliseconds);
    }
}
