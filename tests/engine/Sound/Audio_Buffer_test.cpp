// Buffer sounds made of script buffers, play queues that report each
// played buffer, and recorders, the last through a fake capture source
// (OpenAL's null driver has no capture device).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Support/Async_Request.h"
#include "engine/Sound/AudioTestKit.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptCall.h"

using namespace audiotest;

namespace {

// Drives buffer sounds, play queues and recorders through the audio functions in a live session,
// and checks return values, console text and the asynchronous events they raise. A test fills
// script buffers, hands them to a sound or queue, then runs frames: the audio step posts requests,
// and the asynchronous phase after it raises the events that Events copies down. The in-use count
// of a buffer ties the parts together, since it must return to 0 once a sound or queue lets go.
// For recording, FakeCapture replaces the functions in g_AudioCapture, so a test decides how many
// samples wait.
constexpr int32_t kU8 = 1, kS16 = 4, kMono = 0;

// A grow buffer holding these bytes.
int32_t BufferOf(const std::vector<uint8_t>& bytes) {
    // The tests never free these buffers one by one; the fixture's destructor deletes whatever is
    // left.
    const int32_t id = Buffer_Create(static_cast<int32_t>(bytes.size()), 1, 1);
    Buffer_Get(id)->WriteBytes(bytes.data(), 1, static_cast<int32_t>(bytes.size()));
    return id;
}

// The asynchronous events of a kind, as their maps' values.
struct Events {
    // The raiser lambda captures nothing and finds its target through the two statics, so only one
    // Events may live at a time: a second would take over the kind and the list of the first.
    explicit Events(int32_t kind) {
        s_kind = kind;
        s_seen = &seen;
        g_AsyncEventRaiser = [](int32_t k, int32_t map) {
            if (k != s_kind) return;
            std::map<std::string, double> values;
            // One key list serves both kinds the tests use: queue events carry the queue keys,
            // recording events channel_index and data_len. Keys an event lacks are left out. The
            // values are copied here, during the event, so the checks afterwards do not depend on
            // the map still existing.
            for (const char* key : {"queue_id", "buffer_id", "queue_shutdown", "channel_index", "data_len"}) {
                if (MapValue(map, key) != nullptr) values[key] = MapReal(map, key);
            }
            s_seen->push_back(values);
        };
    }
    ~Events() {
        // The raiser goes first, so nothing raised from here on can reach the vector that is about
        // to die. The session outlives this object, and its shutdown then runs with no raiser set.
        g_AsyncEventRaiser = nullptr;
        Async_ClearRequests();
    }
    std::vector<std::map<std::string, double>> seen;
    static inline int32_t s_kind = 0;
    static inline std::vector<std::map<std::string, double>>* s_seen = nullptr;
};

// The destructor's body runs before the members are destroyed, so the buffers are deleted while
// the audio session is still up. The console capture is built after the session and does not see
// its start-up output.
class BufferSounds : public ::testing::Test {
protected:
    ~BufferSounds() override { Buffer_DeleteAll(); }
    AudioSession session;
    ConsoleCapture console;
};

// Length 0 takes the rest of the buffer from the offset; rates are kept
// within 1000 to 48000; the buffer stays in use while the sound lives.
TEST_F(BufferSounds, MadeFromAStretchOfABuffer) {
    ASSERT_TRUE(session.Started());
    // 1100 bytes less the offset of 100 leave 1000, which the length and the AL_SIZE checks below
    // both expect.
    const int32_t buffer = BufferOf(std::vector<uint8_t>(1100, 128));
    const int32_t id = Audio_CreateBufferSound(buffer, kU8, 1000, 100, 0, kMono);
    ASSERT_GE(id, AUDIO_BUFFER_SOUND_BASE);
    EXPECT_FLOAT_EQ(Audio_GetAsset(id)->length, 1.0f);  // 1000 bytes at 1000 Hz
    ALint size = 0;
    alGetBufferi(static_cast<ALuint>(Audio_GetAsset(id)->alBuffer), AL_SIZE, &size);
    EXPECT_EQ(size, 1000);
    EXPECT_GT(Audio_PlaySound(id, 1, false), AUDIO_VOICE_BASE);

    // Sounds and queues are both tried, at one rate below the range and one above it: 500 is
    // raised to 1000 and 96000 lowered to 48000.
    for (auto [asked, kept] : {std::pair{500, 1000}, {96000, 48000}}) {
        const int32_t sound = Audio_CreateBufferSound(buffer, kS16, asked, 0, 0, kMono);
        EXPECT_EQ(Audio_GetAsset(sound)->sampleRate, kept) << asked;
        const int32_t queue = Audio_CreatePlayQueue(kS16, asked, kMono);
        EXPECT_EQ(Audio_GetAsset(queue)->sampleRate, kept) << asked;
    }

    // buffer_delete refuses a buffer in use until its sounds are freed.
    if (Builtin_FindIndex("buffer_delete") < 0) Buffer_RegisterFunctions();
    Call("buffer_delete", {buffer});
    EXPECT_NE(Buffer_Get(buffer), nullptr);
    // Three sounds now use the buffer: the first one and the two from the loop above. They have
    // consecutive ids, so counting up from the first frees them all and stops at the first id that
    // names no sound. The delete below succeeds only if every use was given back, including that
    // of the sound still playing.
    for (int32_t sound = id; Audio_FreeBufferSound(sound); ++sound) {
    }
    EXPECT_FALSE(Audio_FreeBufferSound(id));
    Call("buffer_delete", {buffer});
    EXPECT_EQ(Buffer_Get(buffer), nullptr);
}

TEST_F(BufferSounds, RefusedWithTheirMessages) {
    ASSERT_TRUE(session.Started());
    const int32_t empty = Buffer_Create(16, 1, 1);
    // The buffer has 16 bytes of room but a used size of 0, which shows that the used size decides
    // whether there is data to take.
    Buffer_Get(empty)->SetUsedSize(0);  // nothing written
    const int32_t full = BufferOf(std::vector<uint8_t>(100, 0));
    struct Case {
        int32_t buffer, offset, length;
        const char* message;
    };
    // The third case is one byte too long: offset 50 plus length 51 makes 101, and the buffer
    // holds 100. A negative length is refused too and is not read as "the rest", which only 0
    // means.
    const Case cases[] = {
        {99, 0, 0, "audio_create_buffer_sound: Invalid buffer id: 99\n"},
        {empty, 0, 0, "not queueing data, buffer"},
        {full, 50, 51, "not enough data in buffer to create sound with offset 50 length 51"},
        {full, 0, -4, "not enough data in buffer to create sound with offset 0 length -4"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by an earlier one cannot satisfy the check.
        console.Clear();
        EXPECT_EQ(Audio_CreateBufferSound(c.buffer, kU8, 8000, c.offset, c.length, kMono), -1) << c.message;
        EXPECT_TRUE(console.Contains(c.message)) << console.text;
    }
    // A refused creation must not leave the buffer marked as in use, or it could never be deleted.
    EXPECT_EQ(Buffer_Get(full)->m_inUseCount, 0);
    EXPECT_EQ(Audio_QueueSound(AUDIO_QUEUE_BASE + 5, full, 0, 0), -1);
    EXPECT_TRUE(console.Contains("audio_queue_buffer_sound : Invalid queue id: 200005\n"));
    const int32_t queue = Audio_CreatePlayQueue(kU8, 8000, kMono);
    EXPECT_EQ(Audio_QueueSound(queue, empty, 0, 0), -1);  // queues nothing
    EXPECT_EQ(Audio_FindQueueVoice(queue), nullptr);
}

// Three buffers queued and played: three Playback events in their order,
// none of them a shutdown; the buffers are free again afterwards.
TEST_F(BufferSounds, AQueuePlaysItsBuffersAndReportsEach) {
    ASSERT_TRUE(session.Started());
    Events playback(74);
    const std::vector<uint8_t> pcm = ReadFile(SoundPath("queue16.raw"));
    ASSERT_GT(pcm.size(), 2000u);
    const int32_t queue = Audio_CreatePlayQueue(kS16, 22050, kMono);
    EXPECT_TRUE(console.Contains("create queue 200000\n"));
    std::vector<int32_t> buffers;
    int32_t voice = -1;
    for (int i = 0; i < 3; ++i) {
        buffers.push_back(BufferOf(pcm));
        // Queueing already yields a voice id, before anything has been told to play.
        voice = Audio_QueueSound(queue, buffers.back(), 0, 0);
        EXPECT_GT(voice, AUDIO_VOICE_BASE);
    }
    const int32_t playing = Audio_PlaySound(queue, 1, false);
    EXPECT_GT(playing, AUDIO_VOICE_BASE);
    EXPECT_EQ(Audio_PlaySound(queue, 1, false), -1);  // already playing
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The device plays in real time, so the test keeps running frames with short sleeps until the
    // third event arrives. The deadline turns a stalled queue into a failed assertion instead of
    // an endless loop, and that assertion also guards the indexing below.
    while (playback.seen.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        AudioSession::Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(playback.seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(playback.seen[i]["queue_id"], queue);
        EXPECT_EQ(playback.seen[i]["buffer_id"], buffers[i]);
        EXPECT_EQ(playback.seen[i]["queue_shutdown"], 0);
        EXPECT_EQ(Buffer_Get(buffers[i])->m_inUseCount, 0);
    }
    // After the last buffer, playing the queue again plays what came since,
    // on the same voice.
    EXPECT_EQ(Audio_QueueSound(queue, buffers[0], 0, 0), playing);
    // The restarted voice gets a new, higher id, so the id in `playing` no longer names it.
    EXPECT_GT(Audio_PlaySound(queue, 1, false), playing);
    EXPECT_TRUE(Audio_IsPlaying(queue));
    EXPECT_TRUE(Audio_FreePlayQueue(queue));
}

// Freeing a queue reports every buffer still queued, as a shutdown.
TEST_F(BufferSounds, FreeingAQueueReportsWhatItHeld) {
    ASSERT_TRUE(session.Started());
    Events playback(74);
    const int32_t queue = Audio_CreatePlayQueue(kU8, 8000, kMono);
    const int32_t a = BufferOf(std::vector<uint8_t>(8000, 128)), b = BufferOf(std::vector<uint8_t>(8000, 128));
    // The queue is never played, so both buffers are still waiting when it is freed.
    Audio_QueueSound(queue, a, 0, 0);
    Audio_QueueSound(queue, b, 0, 0);
    EXPECT_TRUE(Audio_FreePlayQueue(queue));
    EXPECT_FALSE(Audio_FreePlayQueue(queue));
    // Freeing only posts the events; this call raises them. No audio step is needed in between.
    Async_ProcessRequests();
    ASSERT_EQ(playback.seen.size(), 2u);
    EXPECT_EQ(playback.seen[0]["buffer_id"], a);
    EXPECT_EQ(playback.seen[1]["buffer_id"], b);
    for (auto& event : playback.seen) EXPECT_EQ(event["queue_shutdown"], 1);
    EXPECT_EQ(Buffer_Get(a)->m_inUseCount, 0);
}

// ---- Recording -------------------------------------------------------------------------------

// One fake device whose waiting samples the test sets.
struct FakeCapture {
    // The real source is saved before the body overwrites its functions, and the destructor puts
    // it back for later tests.
    FakeCapture() : saved(g_AudioCapture) {
        // OpenAL lists devices as strings that each end in a zero byte, with an empty string
        // closing the list. The written zero and the literal's own form that ending, so exactly
        // one device is found.
        g_AudioCapture.deviceNames = [] { return "fake microphone\0"; };
        // Any non-null pointer does as the device handle, since the other functions here ignore
        // it.
        g_AudioCapture.open = [](const char*, int32_t, int32_t) -> void* { return &s_waiting; };
        g_AudioCapture.start = g_AudioCapture.stop = g_AudioCapture.close = [](void*) {};
        g_AudioCapture.waiting = [](void*) { return s_waiting; };
        g_AudioCapture.take = [](void*, void* into, int32_t samples) {
            // Samples are 16 bits wide, hence two bytes for each. Taking them lowers the waiting
            // count, as a real device would.
            std::memset(into, 0x11, static_cast<size_t>(samples) * 2);
            s_waiting -= samples;
        };
    }
    ~FakeCapture() { g_AudioCapture = saved; }
    AudioCaptureSource saved;
    static inline int32_t s_waiting = 0;
};

// At 16000 samples a second a tenth is 1600 samples, and the waiting count must exceed that. So
// 1600 raises nothing, while 1601 raises one event of 1601 * 2 = 3202 bytes.
TEST_F(BufferSounds, RecordersDeliverChunksAboveATenthOfASecond) {
    ASSERT_TRUE(session.Started());
    {
        // OpenAL's null driver: no device to record from.
        EXPECT_EQ(Audio_GetRecorderCount(), 0);
        EXPECT_EQ(Audio_StartRecording(0), -1);
        EXPECT_TRUE(console.Contains("audio_start_recording: device 0 not available\n"));
        EXPECT_EQ(Audio_GetRecorderInfo(0), -1);
        EXPECT_TRUE(console.Contains("audio_get_recorder_info: device 0 no longer attached\n"));
    }
    FakeCapture capture;
    Events recording(73);
    ASSERT_EQ(Audio_GetRecorderCount(), 1);
    const int32_t info = Audio_GetRecorderInfo(0);
    EXPECT_EQ(MapString(info, "name"), "fake microphone");
    EXPECT_EQ(MapReal(info, "sample_rate"), 16000);
    const int32_t slot = Audio_StartRecording(0);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(Audio_StartRecording(0), -1);
    EXPECT_TRUE(console.Contains("audio_start_recording: device 0 already recording\n"));

    FakeCapture::s_waiting = 1600;  // exactly a tenth: not yet
    AudioSession::Frame();
    EXPECT_TRUE(recording.seen.empty());
    FakeCapture::s_waiting = 1601;
    AudioSession::Frame();
    ASSERT_EQ(recording.seen.size(), 1u);
    EXPECT_EQ(recording.seen[0]["channel_index"], 0);
    EXPECT_EQ(recording.seen[0]["data_len"], 3202);
    // A handler has to copy the samples during the event, because the buffer is deleted once it
    // returns.
    EXPECT_EQ(Buffer_Get(static_cast<int32_t>(recording.seen[0]["buffer_id"])), nullptr);  // gone after the event
    EXPECT_EQ(FakeCapture::s_waiting, 0);

    EXPECT_EQ(Audio_StopRecording(slot), 0);
    EXPECT_EQ(Audio_StopRecording(slot), -1);
    EXPECT_TRUE(console.Contains("audio_stop_recording : recorder 0 is not currently recording\n"));
}

}  // namespace
