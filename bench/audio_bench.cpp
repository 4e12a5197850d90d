// The audio engine's frame step on OpenAL's null back end: 128 active
// voices on 16 emitters that move every frame. Goal: under 100 µs a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Option/Option_Main.h"
#include "Sound/Audio_Internal.h"
#include "Sound/SoundHardware.h"

namespace {

// One looping sound as the game data would hold it, prepared on the device.
std::vector<uint8_t> s_entry;

bool StartAudio() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::ifstream in(KESTRUNE_TEST_SOUNDS "/mono16.wav", std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const uint32_t n = static_cast<uint32_t>(file.size());
    s_entry.resize(4);
    std::memcpy(s_entry.data(), &n, 4);
    s_entry.insert(s_entry.end(), file.begin(), file.end());

    g_AudioOff = false;
    g_Options.newAudio = true;
    LegacySound_CreateHardware();
    auto* sound = new CSoundAsset;
    sound->alBuffer = 0;
    sound->audoEntry = s_entry.data();
    g_AudioSounds.SetLength(1);
    g_AudioSounds.SetAt(0, sound);
    sound->Prepare(0);
    return sound->alBuffer > 0;
}

void BM_AudioTick_128VoicesOn16MovingEmitters(benchmark::State& state) {
    if (!StartAudio()) {
        state.SkipWithError("no audio device");
        return;
    }
    int32_t emitters[16];
    for (int e = 0; e < 16; ++e) {
        emitters[e] = Audio_CreateEmitter();
        for (int v = 0; v < 8; ++v) Audio_PlaySoundOn(emitters[e], 0, true, 1);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int e = 0; e < 16; ++e) Audio_SetEmitterPosition(emitters[e], frame % 640, e * 10, 0);
        Audio_Tick();
    }
    state.counters["active"] = 0;
    for (int i = 0; i < g_AudioVoices.GetLength(); ++i) state.counters["active"] += g_AudioVoices.GetAt(i)->active;
    for (int e = 0; e < 16; ++e) Audio_FreeEmitter(emitters[e]);
    LegacySound_Quit();
}
BENCHMARK(BM_AudioTick_128VoicesOn16MovingEmitters)->Unit(benchmark::kMicrosecond);

}  // namespace
