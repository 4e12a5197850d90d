#pragma once
// The Ogg player: streamed and compressed sounds, decoded on streaming
// threads of their own, and Ogg sounds decoded whole at load.

#include <atomic>
#include <cstdint>

class CAudioVoice;
class CSoundAsset;
template <class T>
class cARRAY_CLASS;

// One decoder and the two buffers that keep a voice's source fed. The
// main thread reads `sound` and `buffersPlayed` without the lock.
struct SOggChannel {
    std::atomic<CSoundAsset*> sound{nullptr};
    std::atomic<int32_t> buffersPlayed{0};  // taken back since the last start or seek
    float positionSeconds = 0.0f;           // the start or seek position last taken
};

// Decodes a sound's Ogg bytes whole into one OpenAL buffer; 0 when none.
int32_t DecompressOgg(CSoundAsset* sound);

class COggAudio {
public:
    // Called once the source pool exists: four threads over its voices.
    void Init(int32_t threadCount, int32_t sourceCount);
    void Shutdown();
    // Starts a voice's sound; -1 when it cannot be played.
    int32_t PlaySound(int32_t voice, CSoundAsset* sound, bool loop, float startSeconds, int32_t listenerMask,
                      int32_t syncGroup);
    void StopSound(int32_t voice);
    void SetTrackPosition(int32_t voice, float seconds);
    void PauseSound(int32_t voice);
    void ResumeSound(int32_t voice);
    SOggChannel* FindChannel(int32_t voice, int32_t syncGroup);
    // Once a frame: ends finished voices, frees destroyed streams.
    void Update(cARRAY_CLASS<CAudioVoice>& voices);
    // Fills a streamed or compressed sound's length, rate, channels and
    // sample count.
    void ReadSoundInfo(CSoundAsset* sound);
};

extern COggAudio g_OggAudio;
