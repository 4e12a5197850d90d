// The audio engine on OpenAL's null back end. Goals: the frame step with
// 128 active voices on 16 moving emitters under 100 µs; a 10 s stereo Ogg
// sound decoded whole under 100 ms; one streaming pass refilling a buffer
// on each of 32 channels under 8 ms (half the thread's period); one block
// of an eight-sound stereo sync group, decoded and mixed, under 4 ms (the
// block lasts 93 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Core/RunFlags.h"
#include "Option/Option_Main.h"
#include "Sound/Audio_Internal.h"
#include "Sound/Audio_Ogg.h"
#include "Sound/SoundHardware.h"
#include "support/BuildPaths.h"

namespace {

std::vector<uint8_t> ReadSound(const char* name) {
    std::ifstream in(TestSoundsDir() + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One looping sound as the game data would hold it, prepared on the device.
std::vector<uint8_t> s_entry;

bool StartAudio() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    const std::vector<uint8_t> file = ReadSound("mono16.wav");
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

// A compressed sound over the 10 s stereo file's bytes.
struct TenSeconds {
    TenSeconds() : bytes(ReadSound("stereo10s.ogg")) {
        sound.compressed = 1;
        sound.data = bytes.data();
        sound.dataSize = static_cast<int32_t>(bytes.size());
    }
    std::vector<uint8_t> bytes;
    CSoundAsset sound;
};

void BM_DecompressOgg_TenSecondsOfStereo(benchmark::State& state) {
    if (!StartAudio()) {
        state.SkipWithError("no audio device");
        return;
    }
    TenSeconds ogg;
    g_HeadlessMode = true;  // no "Decoding ogg" line per round
    for (auto _ : state) {
        const ALuint buffer = static_cast<ALuint>(DecompressOgg(&ogg.sound));
        if (buffer == 0) state.SkipWithError("not decoded");
        alDeleteBuffers(1, &buffer);
    }
    g_HeadlessMode = false;
    LegacySound_Quit();
}
BENCHMARK(BM_DecompressOgg_TenSecondsOfStereo)->Unit(benchmark::kMillisecond);

// The work of one pass in which every channel of a thread has a buffer to
// refill: 32 decodes of a buffer's worth and their uploads.
void BM_OggPass_RefillingABufferOn32Channels(benchmark::State& state) {
    if (!StartAudio()) {
        state.SkipWithError("no audio device");
        return;
    }
    TenSeconds ogg;
    COggThread thread;
    thread.channels = new SOggChannel[32];
    thread.channelCount = 32;
    for (int c = 0; c < 32; ++c) {
        SOggChannel& channel = thread.channels[c];
        channel.Init(g_AudioSources[4 * c]);
        channel.sound = &ogg.sound;
        if (!Ogg_OpenMemory(&channel, nullptr)) state.SkipWithError("not opened");
        channel.info = ov_info(&channel.decoder, -1);
        channel.state = 2;
    }
    int round = 0;
    for (auto _ : state) {
        for (int c = 0; c < 32; ++c) {
            SOggChannel& channel = thread.channels[c];
            thread.ReadBuffer(&channel, channel.buffers[round & 1], true);
        }
        ++round;
    }
    delete[] thread.channels;
    thread.channels = nullptr;
    LegacySound_Quit();
}
BENCHMARK(BM_OggPass_RefillingABufferOn32Channels)->Unit(benchmark::kMillisecond);

// A sync group's block: eight stereo 44.1 kHz layers placed on the group's
// clock, decoded and mixed into one 16-bit block. The group's thread is not
// started: the benchmark does its work.
void BM_SyncGroupBlock_EightStereoSounds(benchmark::State& state) {
    if (!StartAudio()) {
        state.SkipWithError("no audio device");
        return;
    }
    TenSeconds ogg;
    alignas(128) static int16_t mix[2][OGG_BUFFER_BYTES / 2];
    {
        COggSyncGroup group(true);
        group.channels = new SOggChannel[8];
        group.capacity = 8;
        group.mixBuffers[0] = mix[0];
        group.mixBuffers[1] = mix[1];
        for (int c = 0; c < 8; ++c) {
            group.channels[c].Init(static_cast<ALuint>(-1));
            group.channels[c].sound = &ogg.sound;
        }
        if (!group.OpenChannels(8, true, 0.0f)) state.SkipWithError("not opened");
        const int64_t frames = OGG_BUFFER_BYTES / 4;
        group.position = frames;
        for (auto _ : state) {
            group.currentMix ^= 1;
            std::memset(mix[group.currentMix], 0, OGG_BUFFER_BYTES);
            group.MixBlock(8, true);
            group.position += frames;
        }
    }
    LegacySound_Quit();
}
BENCHMARK(BM_SyncGroupBlock_EightStereoSounds)->Unit(benchmark::kMillisecond);

}  // namespace
