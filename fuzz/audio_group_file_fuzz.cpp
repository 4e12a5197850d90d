// An audio group's file of arbitrary bytes through the check that gives the
// group's sounds their entries; every entry handed out is read to its end.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/cARRAY_CLASS.h"
#include "Sound/Audio_Group.h"
#include "Sound/Audio_Internal.h"
#include "Sound/SoundAsset_Class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two groups; group 1 has four sounds at entries 0 to 3, group 0 one.
    static bool ready = [] {
        CAudioGroup::Create(2);
        g_AudioSounds.SetLength(5);
        for (int i = 0; i < 5; ++i) {
            CSoundAsset* asset = new CSoundAsset;
            asset->audioGroup = i < 4 ? 1 : 0;
            asset->audoIndex = i < 4 ? i : 0;
            g_AudioSounds.SetAt(i, asset);
        }
        CAudioGroup::AssignSounds(g_AudioSounds);
        return true;
    }();
    if (!ready || size > (1u << 22)) return 0;
    std::vector<uint8_t> file(data, data + size);
    volatile uint8_t sink = 0;
    if (AudioGroup_TakeEntries(file.data(), static_cast<int>(size), 1)) {
        for (int i = 0; i < g_AudioSounds.GetLength(); ++i) {
            CSoundAsset* asset = g_AudioSounds.GetAt(i);
            if (asset->audoEntry == nullptr) continue;
            uint32_t length = 0;
            std::memcpy(&length, asset->audoEntry, 4);
            if (length > 0) sink = sink + asset->audoEntry[4 + length - 1];
            asset->audoEntry = nullptr;
        }
    }
    (void)sink;
    return 0;
}
