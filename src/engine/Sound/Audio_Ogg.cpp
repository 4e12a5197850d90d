// The Ogg player is not built yet: Ogg sounds get no buffer and their voices
// fail to start; destroyed streams are freed at once, since nothing plays them.
#include "Sound/Audio_Ogg.h"

#include "Sound/Audio_Internal.h"

COggAudio g_OggAudio;

int32_t DecompressOgg(CSoundAsset*) { return 0; }

void COggAudio::Init(int32_t, int32_t) {}
void COggAudio::Shutdown() {}

int32_t COggAudio::PlaySound(int32_t, CSoundAsset*, bool, float, int32_t, int32_t) { return -1; }

void COggAudio::StopSound(int32_t) {}
void COggAudio::SetTrackPosition(int32_t, float) {}
void COggAudio::PauseSound(int32_t) {}
void COggAudio::ResumeSound(int32_t) {}
SOggChannel* COggAudio::FindChannel(int32_t, int32_t) { return nullptr; }

void COggAudio::Update(cARRAY_CLASS<CAudioVoice>&) {
    for (int i = g_AudioStreams.GetLength() - 1; i >= 0; --i) {
        CSoundAsset* stream = g_AudioStreams.GetAt(i);
        if (stream == nullptr || !stream->destroyed) continue;
        delete stream;
        g_AudioStreams.SetAt(i, nullptr);
    }
}

void COggAudio::ReadSoundInfo(CSoundAsset*) {}
