#pragma once
// A sound asset: what a voice plays. One per sound of the game data, and
// one per buffer sound, play queue and stream that scripts make.

#include <cstddef>
#include <cstdint>


// freealut trusts the lengths inside a WAV or AU file: it allocates what
// they claim before it reads, and reads past the end of a WAV file without
// samples. Such files are refused here first: a WAV file needs its format,
// then its samples, every chunk up to them inside the file; an AU file its
// header and samples. Any other file is refused as freealut would.
bool Audio_SoundFileFits(const uint8_t* bytes, size_t size);

// A sound record of the SOND chunk, its texts already checked.
struct SoundRecord {
    const char* name;
    int32_t kind;
    const char* fileName;
    float volume;
    int32_t audioGroup;
    int32_t audoIndex;
};

class CSoundAsset {
public:
    CSoundAsset() = default;
    ~CSoundAsset() { Free(); }
    CSoundAsset(const CSoundAsset&) = delete;
    CSoundAsset& operator=(const CSoundAsset&) = delete;

    void LoadFromChunk(const SoundRecord& record);
    // Readies the asset when it belongs to `group`: an OpenAL buffer for a
    // plain sound, its Ogg bytes for a compressed one. `later`: the buffer
    // (freealut's decoding, or a whole Ogg decoded at load) is left pending
    // and made when the sound is first played or measured.
    void Prepare(int32_t group, bool later = false);
    // Makes the pending buffer, waking audio for it.
    void ReadyIfPending();
    // Frees the texts and the OpenAL buffer.
    void Free();
    void DeleteBuffer();
    // Streamed and compressed sounds play through the Ogg player.
    bool PlaysThroughOgg() const { return streamed != 0 || compressed != 0; }

    char* name = nullptr;             // the record's file name; a stream's resolved path
    float gain = 1.0f;
    float pitch = 1.0f;
    const uint8_t* audoEntry = nullptr;  // u32 byte length, then the audio file
    int32_t bufferId = 0;
    int32_t audoIndex = 0;
    int32_t alBuffer = -1;            // 0 after a record was read, the buffer once prepared
    float gainStep = 0.0f;
    int32_t fadeFrames = 0;
    uint8_t streamed = 0;             // from its own file
    uint8_t compressed = 0;
    uint8_t decompressAtLoad = 0;
    uint8_t destroyed = 0;            // streams: audio_destroy_stream was called
    const uint8_t* data = nullptr;    // the Ogg bytes in memory
    int32_t dataSize = 0;
    char* resolvedPath = nullptr;     // a streamed sound's file, once found
    float length = -1.0f;             // seconds
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t pcmLength = 0;            // sample frames
    float startPosition = 0.0f;       // where plain voices of this sound start
    int32_t audioGroup = 0;
    int32_t queueFormat = 0;
    int32_t queueChannels = 0;
    int32_t queueVoiceId = -1;       // a queue's voice, while it serves the queue
    uint8_t isQueue = 0;
    uint8_t pending = 0;              // prepared with its buffer left to the first play
};
