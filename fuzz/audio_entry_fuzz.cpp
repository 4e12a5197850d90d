// An AUDO entry of arbitrary bytes through a plain sound's preparation
// (freealut's decoding into an OpenAL buffer) and through the Ogg readers
// of a compressed sound (decoding it whole, reading its facts), on OpenAL's
// null device, which the target starts itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Core/RunFlags.h"
#include "Sound/Audio_Main.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/SoundAsset_Class.h"
#include "Sound/SoundHardware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        setenv("ALSOFT_DRIVERS", "null", 1);
        g_AudioOff = false;
        g_HeadlessMode = true;  // the console lines of bad streams stay quiet
        static SoundHardware hardware;
        hardware.Init();
        std::atexit([] { hardware.Quit(); });
        return !g_AudioOff;
    }();
    if (!started || size > (1u << 22)) return 0;
    // The entry as the game data holds it: its byte count, then the bytes.
    std::vector<uint8_t> entry(4 + size);
    const uint32_t length = static_cast<uint32_t>(size);
    std::memcpy(entry.data(), &length, 4);
    if (size > 0) std::memcpy(entry.data() + 4, data, size);
    CSoundAsset plain;
    plain.alBuffer = 0;
    plain.audoEntry = entry.data();
    plain.Prepare(0);
    plain.DeleteBuffer();

    CSoundAsset compressed;
    compressed.compressed = 1;
    compressed.data = entry.data() + 4;
    compressed.dataSize = static_cast<int32_t>(size);
    compressed.alBuffer = DecompressOgg(&compressed);
    compressed.DeleteBuffer();
    g_OggAudio.ReadSoundInfo(&compressed);
    return 0;
}
