#pragma once
// The Ogg player: streamed and compressed sounds decoded with Tremor on
// four streaming threads, each serving every fourth voice and keeping its
// source fed with two alternating buffers; sync groups, each a thread of
// its own mixing several sounds in lockstep into one source; and Ogg sounds
// decoded whole at load. The main thread never decodes a stream: it posts commands into a
// channel under its thread's lock "OggMutex" and learns once a frame which
// streams ended. The threads never print: their messages are printed by
// the main thread, prefixed with the thread's index.

#include <AL/al.h>
#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdint>

#include "Platform/Mutex.h"
#include "Platform/Thread.h"
#include "Platform/cARRAY_CLASS.h"

class CAudioVoice;
class CSoundAsset;
class COggReporter;

constexpr int32_t OGG_BUFFER_BYTES = 16384;

// Command bits a channel's owner posts; the thread takes them every pass.
enum : uint8_t {
    OGG_CMD_START = 0x01,
    OGG_CMD_LOOP = 0x02,     // with a start
    OGG_CMD_PAUSE = 0x04,    // start paused; or pause a running stream as soon as it can
    OGG_CMD_STOP = 0x08,     // the whole command
    OGG_CMD_SEEK = 0x10,     // with a start: its position; alone: a seek
    OGG_CMD_UNPAUSE = 0x20,  // a pause that was waiting for the source is called off
};

// One decoder and its two buffers. Fields marked "lock" are shared with the
// main thread under the owner's lock; the rest are the thread's.
struct SOggChannel {
    SOggChannel();
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    // Generates the two buffers and the PCM block; `source` is the voice's.
    void Init(ALuint source);

    OggVorbis_File decoder;
    vorbis_info* info = nullptr;      // of the stream opened for playing
    uint8_t* pcm = nullptr;           // 2 x OGG_BUFFER_BYTES
    uint8_t* halves[2] = {nullptr, nullptr};
    int32_t currentHalf = 0;          // the half the next decode writes into
    ALuint buffers[2] = {0, 0};
    ALuint source = 0;
    int32_t voice = -1;
    std::atomic<CSoundAsset*> sound{nullptr};  // also the memory data source's data; read by the main thread
    uint32_t readPosition = 0;        // of the memory data source
    int32_t state = 0;                // 0 idle, 1 once, 2 looping, 3 decoder exhausted
    uint8_t buffersMade = 0;
    uint8_t active = 0;               // lock: from a posted start to the stream's end or stop
    uint8_t command = 0;              // lock
    CSoundAsset* pendingSound = nullptr;  // lock
    std::atomic<int32_t> buffersPlayed{0};
    int32_t positionMs = 0;
    float positionSeconds = 0.0f;     // lock: the start or seek position as posted
    float previousGain = 1.0f;
    // A sync group's channel: the sound's gain as the main thread last
    // posted it (lock), and as the group's thread took it.
    float postedGain = 1.0f;
    float gain = 1.0f;
    int64_t pcmLength = INT64_MAX;
    // Lock (written by the thread): a paused stream whose source is not
    // paused (it was queued again, or ran dry) is held by the engine, its
    // source stopped with the buffers queued, since OpenAL can neither pause
    // a stopped source nor keep a pause given right after a play. The voice
    // reads as paused until its resume, stop or start.
    bool heldPaused = false;
    bool heldDry = false;             // thread only: held, but its queued buffers are played ones
};

// The memory data source over a channel's sound, and the two ways to open
// a decoder. `owner` (may be null) gets the failure as a posted message.
extern const ov_callbacks g_OggMemoryCallbacks;
bool Ogg_OpenMemory(SOggChannel* channel, COggReporter* owner);
bool Ogg_OpenFile(const char* path, SOggChannel* channel, COggReporter* owner);
// Decodes up to OGG_BUFFER_BYTES into the channel's current half, starting
// over at the end when looping; the bytes decoded, 0 after a read error.
int32_t Ogg_DecodeHalf(SOggChannel* channel, bool loop, COggReporter* owner);

// Decodes a sound's Ogg bytes whole into one OpenAL buffer; 0 when none.
int32_t DecompressOgg(CSoundAsset* sound);

// What every decoding thread has: the text it reports, kept for the main
// thread to print; the lock that guards it along with the thread's
// requests; the thread itself and its start and end.
class COggReporter {
public:
    // Appends to the reported text (at most 2047 characters until printed).
    void PostMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));

    char messages[2048] = {};
    bool messagePending = false;
    Mutex lock{"OggMutex"};
    bool quitRequested = false;  // lock
    bool running = false;
    // Passes the thread has finished: one begun after a command was posted
    // has acted on it, for whoever must wait for that.
    std::atomic<uint32_t> passes{0};
    CThread thread;

protected:
    // Main thread: prints the reported text, "(%d): " and `index` first.
    void Flush(int32_t index);
    // Starts the thread on `routine` with a fresh report and no quit asked;
    // the console tells why it could not start.
    bool Launch(CThreadRoutine routine);
    // Asks a running thread to end and joins it; false when none runs.
    bool Join();
};

// A decoding thread's pace: sleeps what is left of its 16 ms period, which
// began at `startMicros`.
void Ogg_SleepRestOfPeriod(int64_t startMicros);
// An integer of an OpenAL source.
ALint Ogg_SourceInt(ALuint source, ALenum what);
// Takes every queued buffer off the source.
void Ogg_UnqueueAll(ALuint source);

// One streaming thread: channel c serves voice first + c x stride.
class COggThread : public COggReporter {
public:
    COggThread() = default;
    ~COggThread() { Stop(); }
    COggThread(const COggThread&) = delete;
    COggThread& operator=(const COggThread&) = delete;

    bool Create(int32_t index, int32_t stride, int32_t count);
    // Asks the thread to end, joins it and frees its channels.
    void Stop();
    // Main thread: prints what the thread reported, "(%d): " first.
    void FlushMessages() { Flush(firstVoice); }

    // One pass of the thread: commands taken, channels started, stopped,
    // positioned and refilled. False once the thread was asked to end.
    bool Pass();
    void StartChannel(SOggChannel* channel, bool loop, int32_t positionMs, bool paused);
    void SeekChannel(SOggChannel* channel, int32_t positionMs);
    void PauseChannel(SOggChannel* channel);
    void ResumeChannel(SOggChannel* channel, bool wasHeld);
    void RefillChannel(SOggChannel* channel, bool loop);
    int32_t ReadBuffer(SOggChannel* channel, ALuint buffer, bool loop);
    void StopChannel(SOggChannel* channel);
    // Clears a channel's active byte and held pause under the lock: its
    // stream is over, unless a new start was posted meanwhile.
    void EndChannel(SOggChannel* channel);
    // Sets or clears the channel's held pause under the lock.
    void Hold(SOggChannel* channel, bool held);
    // The channel's source state as pausing sees it: a posted pause reads as
    // paused, and so does a held source unless a resume, stop or start is
    // posted.
    ALint SourceState(const SOggChannel* channel);

    SOggChannel* channels = nullptr;
    int32_t channelCount = 0;
    int32_t firstVoice = -1;
    uint8_t* snapshot = nullptr;

private:
    void Release();
    // Fills both buffers from the decoder, queues them and plays, or holds
    // them paused; a stream with nothing to give ends instead (false).
    bool QueueAndPlay(SOggChannel* channel, bool loop, bool paused);
};

// A sync group: up to `capacity` sounds decoded in lockstep by one thread,
// mixed with their gains into 16-bit blocks and streamed through one source
// of its own. Every block places each sound at the group's position modulo
// the sound's length, so sounds of different lengths repeat in step.
class COggSyncGroup : public COggReporter {
public:
    explicit COggSyncGroup(bool loop) : loop(loop) {}
    ~COggSyncGroup() { Stop(); }
    COggSyncGroup(const COggSyncGroup&) = delete;
    COggSyncGroup& operator=(const COggSyncGroup&) = delete;

    bool Create(int32_t index, int32_t capacity);
    // The channel the sound took; the capacity when full, -1 when refused.
    int32_t AddSound(CSoundAsset* sound, bool loop, float startSeconds);
    // Asks the thread to end, joins it and frees everything.
    void Stop();
    void FlushMessages() { Flush(index); }
    // Main thread: hands the thread the sounds' current gains.
    void PostGains();

    // The thread's pass; kQuit, kSleep, or kAgain for a pass at once.
    enum PassResult { kQuit, kSleep, kAgain };
    PassResult Pass();
    bool OpenChannels(int32_t n, bool loop, float startSeconds);
    void MixBlock(int32_t n, bool loop);
    int32_t ReadAndMix(SOggChannel* channel, bool loop);
    // Adds `bytes` of samples into the current mix buffer, the gain going
    // linearly from `from` to `to` across them.
    void MixInto(const int16_t* samples, int32_t bytes, float from, float to);

    bool failed = false;  // lock
    SOggChannel* channels = nullptr;
    int32_t capacity = 0;
    int32_t soundsAdded = 0;
    int32_t index = -1;
    // The sample frame of the oldest block still queued, for the main thread.
    std::atomic<int64_t> publishedPosition{0};
    int64_t position = 0;        // sample frame of the next block to mix
    std::atomic<int32_t> underruns{0};
    bool stopRequested = false, playRequested = false, pauseRequested = false, resumeRequested = false;  // lock
    bool loop = false;
    bool playing = false;
    uint8_t* mixMemory = nullptr;
    int16_t* mixBuffers[2] = {nullptr, nullptr};
    ALuint buffers[2] = {0, 0};
    ALuint source = 0;
    int32_t currentMix = 0;

private:
    void Release();
    // Mixes the next block into the current mix buffer and hands it to `buffer`.
    void FillBlock(ALuint buffer, int32_t n);
    // The channel's stream is over: decoder closed, out of the mix.
    void FinishChannel(SOggChannel* channel);

    int32_t mixCount = 0;  // channels in the mix: one more than the last with a sound
    ALenum format = AL_FORMAT_MONO16;
    ALsizei rate = 44100;
    int64_t blockFrames = 0;
};

class COggAudio {
public:
    // Called once the source pool exists: threads over its voices.
    void Init(int32_t threadCount, int32_t sourceCount);
    // Every thread stopped and joined; no thread records remain.
    void Shutdown();
    // Posts the start of a voice's sound; -1 when it cannot be played.
    int32_t PlaySound(int32_t voice, CSoundAsset* sound, bool loop, float startSeconds, int32_t listenerMask,
                      int32_t syncGroup);
    void StopSound(int32_t voice);
    void SetTrackPosition(int32_t voice, float seconds);
    void PauseSound(int32_t voice);
    void ResumeSound(int32_t voice);
    // The voice's source state as pausing sees it (see COggThread::SourceState).
    ALint SourceState(int32_t voice);
    // The voice's thread, started when needed, and its channel index.
    COggThread* GetThreadForVoice(int32_t voice, int32_t* channel);
    SOggChannel* FindChannel(int32_t voice, int32_t syncGroup);
    // Once a frame: messages printed, finished voices ended, destroyed
    // streams that nothing plays freed.
    void Update(cARRAY_CLASS<CAudioVoice>& voices);
    // Fills a streamed or compressed sound's length, rate, channels and
    // sample count.
    void ReadSoundInfo(CSoundAsset* sound);

    // Sync groups by their slot; an index with no group does nothing.
    int32_t CreateSyncGroup(bool loop);
    void StartSyncGroup(int32_t group);
    void StopSyncGroup(int32_t group);
    void PauseSyncGroup(int32_t group);
    void ResumeSyncGroup(int32_t group);
    bool IsSyncGroupPlaying(int32_t group);
    // Seconds played since the start; -1 for no group.
    float GetSyncGroupTrackPos(int32_t group);
    void DestroySyncGroup(int32_t group);
    void SetDebugSyncGroup(int32_t group) { debugGroup = group; }
    void DrawSyncGroupDebug();
    COggSyncGroup* GetSyncGroup(int32_t group);

    int32_t threadCount = 0;
    int32_t channelCount = 0;  // voices with a channel: threadCount x (sources / threadCount)
    COggThread* threads = nullptr;
    // Its length, the highest slot ever used + 1, never shrinks.
    cARRAY_CLASS<COggSyncGroup> syncGroups{8};
    int32_t debugGroup = -1;

private:
    // Under the voice's lock: edits its pending command.
    template <typename Edit>
    void Post(int32_t voice, Edit edit);
    template <typename Edit>
    void PostToGroup(int32_t group, Edit edit);
};

extern COggAudio g_OggAudio;
