// Ogg sounds: decoding whole at load, the stream facts, the memory data
// source, and streamed voices on the four threads (null back end).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <thread>

#include "Code/BuiltinTable.h"
#include "Sound/Audio_Ogg.h"
#include "engine/Sound/AudioTestKit.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

using namespace audiotest;

namespace {

// A compressed sound over a test file's bytes, as the game data holds it.
struct OggBytes {
    explicit OggBytes(const char* file) : bytes(ReadFile(SoundPath(file))) {
        sound.name = String_Duplicate(file);
        sound.compressed = 1;
        sound.data = bytes.data();
        sound.dataSize = static_cast<int32_t>(bytes.size());
    }
    std::vector<uint8_t> bytes;
    CSoundAsset sound;
};

ALint BufferInt(int32_t buffer, ALenum what) {
    ALint value = -1;
    alGetBufferi(static_cast<ALuint>(buffer), what, &value);
    return value;
}

class OggDecoding : public ::testing::Test {
protected:
    AudioSession session;
};

TEST_F(OggDecoding, WholeSoundsBecomeOneBufferOfEverySample) {
    ASSERT_TRUE(session.Started());
    struct Case {
        const char* file;
        int channels, samples;
    };
    for (const Case& c : {Case{"mono.ogg", 1, 22050}, Case{"stereo.ogg", 2, 8820}, Case{"short10ms.ogg", 1, 441}}) {
        OggBytes ogg(c.file);
        ConsoleCapture console;
        const int32_t buffer = DecompressOgg(&ogg.sound);
        ASSERT_GT(buffer, 0) << c.file;
        EXPECT_EQ(console.text, std::string("Decoding ogg ") + c.file + " ...\n");
        EXPECT_EQ(BufferInt(buffer, AL_CHANNELS), c.channels) << c.file;
        EXPECT_EQ(BufferInt(buffer, AL_BITS), 16) << c.file;
        EXPECT_EQ(BufferInt(buffer, AL_SIZE), c.samples * c.channels * 2) << c.file;
        EXPECT_EQ(BufferInt(buffer, AL_FREQUENCY), 44100) << c.file;
        const ALuint name = static_cast<ALuint>(buffer);
        alDeleteBuffers(1, &name);
    }
}

TEST_F(OggDecoding, BadStreamsGiveNoBufferAndOneLine) {
    ASSERT_TRUE(session.Started());
    struct Case {
        const char* file;
        const char* line;
    };
    const Case cases[] = {
        {"three.ogg", "Ogg stream of 3 channels refused for three.ogg"},
        {"garbage.ogg", "Error -132 opening ogg stream for garbage.ogg\n"},
        {"nosamples.ogg", "ERROR: failed to allocate buffer of 0 bytes for sound nosamples.ogg\n"},
    };
    for (const Case& c : cases) {
        OggBytes ogg(c.file);
        ConsoleCapture console;
        EXPECT_EQ(DecompressOgg(&ogg.sound), 0) << c.file;
        EXPECT_TRUE(console.Contains(c.line)) << console.text;
    }
    OggBytes empty("empty.ogg");
    ConsoleCapture console;
    EXPECT_EQ(DecompressOgg(&empty.sound), 0);
    EXPECT_EQ(console.text, "");  // no data: silently nothing
}

TEST_F(OggDecoding, DamagedStreamsKeepWhatDecodes) {
    ASSERT_TRUE(session.Started());
    // Cut short: the decoder counts only the pages there are.
    OggBytes cut("cut.ogg");
    ConsoleCapture console;
    const int32_t whole = DecompressOgg(&cut.sound);
    ASSERT_GT(whole, 0);
    EXPECT_GT(BufferInt(whole, AL_SIZE), 0);
    EXPECT_LT(BufferInt(whole, AL_SIZE), 441000 * 4);
    EXPECT_FALSE(console.Contains("unexpected"));

    // A hole: decoding stops there and the buffer holds what came before.
    OggBytes holed("holed.ogg");
    console.Clear();
    const int32_t part = DecompressOgg(&holed.sound);
    ASSERT_GT(part, 0);
    EXPECT_TRUE(console.Contains("ov_read error: -3\n")) << console.text;
    int decoded = -1, expected = -1;
    const size_t at = console.text.find("Ogg unexpected decompressed size: ");
    ASSERT_NE(at, std::string::npos) << console.text;
    std::sscanf(console.text.c_str() + at, "Ogg unexpected decompressed size: %d (expected: %d)", &decoded, &expected);
    EXPECT_EQ(expected, 441000 * 4);
    EXPECT_LT(decoded, expected);
    EXPECT_EQ(BufferInt(part, AL_SIZE), decoded);
    for (int32_t buffer : {whole, part}) {
        const ALuint name = static_cast<ALuint>(buffer);
        alDeleteBuffers(1, &name);
    }
}

TEST_F(OggDecoding, StreamFactsFromMemoryAndFromFile) {
    ASSERT_TRUE(session.Started());
    OggBytes ogg("stereo.ogg");
    g_OggAudio.ReadSoundInfo(&ogg.sound);
    EXPECT_FLOAT_EQ(ogg.sound.length, 0.2f);
    EXPECT_EQ(ogg.sound.sampleRate, 44100);
    EXPECT_EQ(ogg.sound.channels, 2);
    EXPECT_EQ(ogg.sound.pcmLength, 8820);

    TempSandbox sandbox;
    std::filesystem::copy_file(SoundPath("mono.ogg"), sandbox.program + "mono.ogg");
    CSoundAsset streamed;
    streamed.streamed = streamed.compressed = 1;
    streamed.name = String_Duplicate("mono.ogg");
    g_OggAudio.ReadSoundInfo(&streamed);
    EXPECT_FLOAT_EQ(streamed.length, 0.5f);
    EXPECT_EQ(streamed.pcmLength, 22050);
    EXPECT_EQ(std::string(streamed.resolvedPath), sandbox.program + "mono.ogg");

    CSoundAsset missing;
    missing.streamed = missing.compressed = 1;
    missing.name = String_Duplicate("gone.ogg");
    ConsoleCapture console;
    g_OggAudio.ReadSoundInfo(&missing);
    EXPECT_TRUE(console.Contains("can't find file for gone.ogg at " + sandbox.program + "gone.ogg\n")) << console.text;
    EXPECT_EQ(missing.sampleRate, 0);  // the next query tries again
}

TEST(OggMemorySource, NeverReadsOrSeeksOutsideTheData) {
    CSoundAsset sound;
    uint8_t data[100];
    for (int i = 0; i < 100; ++i) data[i] = static_cast<uint8_t>(i);
    sound.data = data;
    sound.dataSize = 100;
    SOggChannel channel;
    channel.sound = &sound;
    const ov_callbacks& io = g_OggMemoryCallbacks;
    struct Seek {
        ogg_int64_t offset;
        int whence;
        int result;
        long position;
    };
    const Seek seeks[] = {
        {0, SEEK_END, 0, 100},    // from the end with 0: the data size, success
        {30, SEEK_SET, 0, 30},    //
        {-10, SEEK_CUR, 0, 20},   //
        {-50, SEEK_CUR, -1, 100}, // before the start: clamped to the size, failure
        {10, SEEK_SET, 0, 10},    //
        {5, 7, -1, 10},           // an unknown whence leaves the position
        {101, SEEK_SET, -1, 100}, // past the end
        {0x100000014ll, SEEK_SET, 0, 20},  // only the low 32 bits count
    };
    for (const Seek& s : seeks) {
        EXPECT_EQ(io.seek_func(&channel, s.offset, s.whence), s.result) << s.offset << " " << s.whence;
        EXPECT_EQ(io.tell_func(&channel), s.position) << s.offset << " " << s.whence;
    }
    uint8_t out[64] = {};
    io.seek_func(&channel, 90, SEEK_SET);
    EXPECT_EQ(io.read_func(out, 1, 64, &channel), 10u);
    EXPECT_EQ(out[9], 99);
    EXPECT_EQ(io.read_func(out, 4, 16, &channel), 0u);
    EXPECT_EQ(io.close_func(&channel), 0);
    channel.sound = nullptr;
}

// A thread ending the stream it was playing leaves the channel active
// when a new start was posted meanwhile: the main thread frees a destroyed
// stream only once no active channel still holds it, so clearing the byte
// here let the next pass open a freed stream.
TEST(OggChannelEnd, APostedStartKeepsTheChannelActive) {
    COggThread thread;
    SOggChannel channel;
    for (uint8_t command : {uint8_t{0}, uint8_t{OGG_CMD_STOP}, uint8_t{OGG_CMD_START}, uint8_t{OGG_CMD_START | OGG_CMD_LOOP}}) {
        channel.active = 1;
        channel.command = command;
        thread.EndChannel(&channel);
        EXPECT_EQ(channel.active, (command & OGG_CMD_START) ? 1 : 0) << int{command};
    }
}

// A streaming thread record whose passes the test runs itself, over one
// channel on the first source: nothing else touches it, so no timing decides
// what a pass sees.
class OggThreadPasses : public ::testing::Test {
public:  // the cases below drive it
    void SetUp() override {
        ASSERT_TRUE(session.Started());
        thread.channelCount = 1;
        thread.channels = new SOggChannel[1];
        thread.snapshot = new uint8_t[8]();
        thread.channels[0].voice = 0;
        thread.channels[0].Init(g_AudioSources[0]);
    }
    void TearDown() override {
        delete[] thread.channels;  // its buffers go while OpenAL is still open
        thread.channels = nullptr;
        thread.channelCount = 0;
        delete[] thread.snapshot;
        thread.snapshot = nullptr;
    }
    // Posts a command as the main thread does.
    void Post(uint8_t command, float seconds = 0.0f) {
        MutexLock hold(thread.lock);
        channel().command = command;
        channel().positionSeconds = seconds;
        if (command & OGG_CMD_START) {
            channel().pendingSound = &ogg.sound;
            channel().active = 1;
        }
    }
    // Posts a command and runs one pass.
    void Pass(uint8_t command, float seconds = 0.0f) {
        Post(command, seconds);
        EXPECT_TRUE(thread.Pass());
    }
    SOggChannel& channel() { return thread.channels[0]; }
    ALint Source(ALenum what) {
        ALint value = -1;
        alGetSourcei(channel().source, what, &value);
        return value;
    }

    AudioSession session;
    OggBytes ogg{"mono.ogg"};  // 0.5 s, more than two buffers
    COggThread thread;
};

// A paused stream that is queued again (a seek, a start paused, a source that
// ran dry while a pause was posted) stays paused whatever OpenAL does with
// its source: under load OpenAL stopped a source that was played and paused
// at once, and the next pass restarted it, so the pause was lost and the
// sound heard.
TEST_F(OggThreadPasses, APausedStreamQueuedAgainStaysPausedUntilItsResume) {
    struct Case {
        const char* what;
        void (*reach)(OggThreadPasses& t);
        int32_t played;  // buffers that played before the hold: only a dry source's
    };
    const Case cases[] = {
        {"a seek on a paused stream",
         [](OggThreadPasses& t) {
             t.Pass(OGG_CMD_START | OGG_CMD_LOOP);
             ASSERT_EQ(t.Source(AL_SOURCE_STATE), AL_PLAYING);
             alSourcePause(t.channel().source);  // as the main thread pauses a playing stream
             t.Pass(OGG_CMD_SEEK, 0.3f);
         },
         0},
        {"a pause posted once the source ran dry",
         [](OggThreadPasses& t) {
             t.Pass(OGG_CMD_START | OGG_CMD_LOOP);
             alSourceStop(t.channel().source);  // dry: the thread came late
             t.Post(OGG_CMD_PAUSE);
             EXPECT_EQ(t.thread.SourceState(&t.channel()), AL_PAUSED);  // at once
             t.Pass(OGG_CMD_PAUSE);
         },
         2},
        {"a pause and a seek posted together once the source ran dry",
         [](OggThreadPasses& t) {
             t.Pass(OGG_CMD_START | OGG_CMD_LOOP);
             alSourceStop(t.channel().source);
             t.Pass(OGG_CMD_PAUSE | OGG_CMD_SEEK, 0.3f);
         },
         0},
        {"a start paused", [](OggThreadPasses& t) { t.Pass(OGG_CMD_START | OGG_CMD_LOOP | OGG_CMD_PAUSE); }, 0},
        {"a seek on a held stream",
         [](OggThreadPasses& t) {
             t.Pass(OGG_CMD_START | OGG_CMD_LOOP | OGG_CMD_PAUSE);
             t.Pass(OGG_CMD_SEEK, 0.3f);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.reach(*this);
        ASSERT_EQ(channel().state, 2);
        EXPECT_EQ(Source(AL_SOURCE_STATE), AL_STOPPED);  // never played, not even for a moment
        EXPECT_EQ(channel().buffersPlayed.load(), c.played);
        for (int pass = 0; pass < 3; ++pass) {
            alSourceStop(channel().source);  // as OpenAL's mixer may leave it
            Pass(0);
            EXPECT_NE(Source(AL_SOURCE_STATE), AL_PLAYING) << pass;
            EXPECT_EQ(thread.SourceState(&channel()), AL_PAUSED) << pass;
        }
        // Its buffers wait for the resume: none counts as played.
        EXPECT_EQ(Source(AL_BUFFERS_QUEUED), 2);
        EXPECT_EQ(channel().buffersPlayed.load(), c.played);

        Post(OGG_CMD_UNPAUSE);
        EXPECT_NE(thread.SourceState(&channel()), AL_PAUSED);  // at once
        Pass(OGG_CMD_UNPAUSE);
        EXPECT_EQ(Source(AL_SOURCE_STATE), AL_PLAYING);
        EXPECT_FALSE(channel().heldPaused);
        EXPECT_EQ(channel().buffersPlayed.load(), c.played);  // it plays the held buffers
        // Pausing it again, then stopping it, leaves nothing held.
        Pass(OGG_CMD_START | OGG_CMD_LOOP | OGG_CMD_PAUSE);
        Pass(OGG_CMD_STOP);
        EXPECT_EQ(channel().state, 0);
        EXPECT_FALSE(channel().heldPaused);
        EXPECT_NE(thread.SourceState(&channel()), AL_PAUSED);
        EXPECT_EQ(Source(AL_BUFFERS_QUEUED), 0);
    }
}

// The buffers a stream plays when its thread comes late to every refill:
// the source is found stopped each pass (only a playing source's queue
// counts as heard).
int32_t PlayToTheEndComingLate(OggThreadPasses& t) {
    int32_t heard = 0;
    for (int pass = 0; pass < 40 && t.channel().state != 0; ++pass) {
        if (t.Source(AL_SOURCE_STATE) == AL_PLAYING) heard += t.Source(AL_BUFFERS_QUEUED);
        alSourceStop(t.channel().source);
        t.Pass(0);
    }
    EXPECT_EQ(t.channel().state, 0);
    return heard;
}

// A stream's last samples play even when they were read by a pass that found
// the source run dry (they were dropped with the channel's end), and a seek
// on a once-only stream that had read to its end plays on to the end again
// (it played only the two buffers the seek queued).
TEST_F(OggThreadPasses, ALateThreadStillPlaysTheStreamToItsEnd) {
    const int32_t all = (22050 * 2 + OGG_BUFFER_BYTES - 1) / OGG_BUFFER_BYTES;  // 22,050 mono samples
    ASSERT_GT(all, 2);  // more than the first two buffers

    Pass(OGG_CMD_START);
    EXPECT_EQ(PlayToTheEndComingLate(*this), all);

    Pass(OGG_CMD_START);
    for (int pass = 0; pass < 40 && channel().state != 3; ++pass) {
        alSourceStop(channel().source);
        Pass(0);
    }
    ASSERT_EQ(channel().state, 3);  // read to its end, the last samples queued
    Pass(OGG_CMD_SEEK, 0.0f);
    EXPECT_EQ(PlayToTheEndComingLate(*this), all);
}

// ---- Streamed voices ---------------------------------------------------------------------------

void Wait(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Frames of audio until `done` or about ten seconds: a loaded machine's
// streaming threads and mixer run late, and a wait that holds ends early.
template <typename Done>
bool RunFramesUntil(Done done) {
    for (int frame = 0; frame < 600; ++frame) {
        if (done()) return true;
        Audio_Update();
        Wait(16);
    }
    return done();
}

class Streaming : public ::testing::Test {
protected:
    Streaming() {
        for (const char* f : {"loop03.ogg", "mono.ogg", "garbage.ogg", "nosamples.ogg", "twotone.ogg"}) {
            std::filesystem::copy_file(SoundPath(f), sandbox.program + f);
        }
    }
    TempSandbox sandbox;  // the program folder streams are read from
    AudioSession session{std::vector<SoundSpec>{
        {"musLoop", "loop03.ogg", 100},       // 0
        {"sndPlain", "mono16.wav"},           // 1
        {"musGarbage", "garbage.ogg", 100},   // 2
        {"musEmpty", "nosamples.ogg", 100},   // 3
        {"sndPacked", "mono.ogg", 102},       // 4: decoded while playing, from memory
        {"musMissing", "gone.ogg", 100},      // 5
    }};
};

TEST_F(Streaming, AStreamPlaysToItsEndAndItsVoiceEnds) {
    ASSERT_TRUE(session.Started());
    for (int32_t sound : {0, 4}) {
        const int32_t id = Audio_PlaySound(sound, 1, false);
        CAudioVoice* voice = Audio_FindVoice(id);
        ASSERT_NE(voice, nullptr) << sound;
        EXPECT_TRUE(voice->streamed);
        EXPECT_TRUE(RunFramesUntil([&] { return Audio_SourceState(voice) == AL_PLAYING; })) << sound;
        EXPECT_TRUE(Audio_IsPlaying(id));
        EXPECT_TRUE(RunFramesUntil([&] { return !voice->active; })) << sound;
        EXPECT_FALSE(Audio_IsPlaying(id));
    }
    EXPECT_FLOAT_EQ(Audio_GetLength(0), 0.3f);
}

// While it plays the position stays within the sound (the captures compare
// it with what is heard); a seek on a paused voice sets it exactly, and the
// voice stays paused.
TEST_F(Streaming, TheTrackPositionFollowsTheStream) {
    ASSERT_TRUE(session.Started());
    const int32_t id = Audio_PlaySound(4, 1, true);  // 0.5 s, looping
    const CAudioVoice* voice = Audio_FindVoice(id);
    ASSERT_TRUE(RunFramesUntil([&] { return Audio_SourceState(voice) == AL_PLAYING; }));
    for (int frame = 0; frame < 20; ++frame) {
        const float position = Audio_GetTrackPos(id);
        EXPECT_GE(position, 0.0f);
        EXPECT_LE(position, 0.5f + 1e-4f);
        Audio_Update();
        Wait(16);
    }
    Audio_PauseSound(id);
    Audio_SetTrackPos(id, 0.3f);
    EXPECT_TRUE(RunFramesUntil([&] { return std::fabs(Audio_GetTrackPos(id) - 0.3f) < 0.005f; }));
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_TRUE(Audio_IsPaused(id)) << frame;
        EXPECT_NEAR(Audio_GetTrackPos(id), 0.3f, 0.005f) << frame;
        Audio_Update();
        Wait(16);
    }
    Audio_ResumeSound(id);
    EXPECT_FALSE(Audio_IsPaused(id));
    EXPECT_TRUE(RunFramesUntil([&] { return Audio_SourceState(voice) == AL_PLAYING; }));
}

TEST_F(Streaming, FailingStreamsEndTheirVoiceAndReportOnce) {
    ASSERT_TRUE(session.Started());
    ConsoleCapture console;
    for (int32_t sound : {2, 3}) {  // garbage, and a looping stream without samples
        CAudioVoice* voice = Audio_FindVoice(Audio_PlaySound(sound, 1, true));
        ASSERT_NE(voice, nullptr) << sound;
        EXPECT_TRUE(RunFramesUntil([&] { return !voice->active; })) << sound;
    }
    const size_t line = console.text.find("): ov_open error -132\n");
    EXPECT_NE(line, std::string::npos) << console.text;
    EXPECT_EQ(console.text.find("ov_open error", line + 10), std::string::npos);
    EXPECT_EQ(console.text[0], '(');

    // A streamed sound whose file is not there gives a voice id that never plays.
    EXPECT_FALSE(Audio_IsPlaying(Audio_PlaySound(5, 1, false)));
    EXPECT_TRUE(console.Contains("COggAudio::PlaySound- could not find audio file for sound gone.ogg\n"));
}

TEST_F(Streaming, AStopPostedBeforeTheStartKeepsItFromStarting) {
    ASSERT_TRUE(session.Started());
    CAudioVoice* voice = nullptr;
    int32_t channel = 0;
    COggThread* thread = g_OggAudio.GetThreadForVoice(0, &channel);
    ASSERT_NE(thread, nullptr);
    {
        // The thread cannot take the start between the two commands.
        MutexLock hold(thread->lock);
        voice = Audio_FindVoice(Audio_PlaySound(0, 1, true));
        ASSERT_NE(voice, nullptr);
        ASSERT_EQ(voice->sourceIndex, 0);
        Audio_StopAll(true);
    }
    EXPECT_TRUE(RunFramesUntil([&] { return !voice->active; }));
    EXPECT_NE(Audio_SourceState(voice), AL_PLAYING);
    ALint queued = -1;
    alGetSourcei(Audio_VoiceSource(voice), AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 0);
}

TEST_F(Streaming, VoicesMapOntoTheFourThreads) {
    ASSERT_TRUE(session.Started());
    EXPECT_EQ(g_OggAudio.FindChannel(6, -1), nullptr);  // its thread never ran
    int32_t channel = -1;
    COggThread* thread = g_OggAudio.GetThreadForVoice(5, &channel);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->firstVoice, 1);
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(thread->channels[1].voice, 5);
    EXPECT_EQ(thread->channelCount, 32);
    EXPECT_EQ(g_OggAudio.FindChannel(5, -1), &thread->channels[1]);
    EXPECT_EQ(g_OggAudio.FindChannel(5, 0), nullptr);
}

TEST_F(Streaming, StreamsStealPlainVoicesButNotTheOtherWayRound) {
    ASSERT_TRUE(session.Started());
    Audio_SetChannelCount(4);
    for (int i = 0; i < 4; ++i) ASSERT_GT(Audio_PlaySound(1, 1, true), 0);
    EXPECT_GT(Audio_PlaySound(0, 5, true), AUDIO_VOICE_BASE);  // takes a plain voice
    Audio_StopAll(true);
    RunFramesUntil([] {
        for (int i = 0; i < g_AudioVoices.GetLength(); ++i)
            if (g_AudioVoices.GetAt(i)->active) return false;
        return true;
    });
    for (int i = 0; i < 4; ++i) ASSERT_GT(Audio_PlaySound(0, 1, true), 0);
    EXPECT_EQ(Audio_PlaySound(1, 5, true), -1);  // never a streamed one
}

TEST_F(Streaming, ChannelCountsNotAMultipleOfFourKeepStreamsOffTheLastVoices) {
    ASSERT_TRUE(session.Started());
    Audio_SetChannelCount(3);  // six sources: voices 4 and 5 have no Ogg channel
    for (int i = 0; i < 4; ++i) ASSERT_GT(Audio_PlaySound(0, 1, true), 0);
    EXPECT_EQ(Audio_PlaySound(0, 1, true), -1);
    const int32_t plain = Audio_PlaySound(1, 1, true);
    EXPECT_EQ(Audio_FindVoice(plain)->sourceIndex, 4);
}

TEST_F(Streaming, DestroyedStreamsGoOnceNothingPlaysThem) {
    ASSERT_TRUE(session.Started());
    const int32_t stream = Audio_CreateStream("loop03.ogg");
    const int32_t id = Audio_PlaySound(stream, 1, true);
    CAudioVoice* voice = Audio_FindVoice(id);
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(RunFramesUntil([&] { return Audio_SourceState(voice) == AL_PLAYING; }));
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
    EXPECT_TRUE(RunFramesUntil([&] { return g_AudioStreams.GetAt(stream - AUDIO_STREAM_BASE) == nullptr; }));
    // The thread may end the channel between the frame's voice and stream
    // steps: the voice then ends on the next frame.
    EXPECT_TRUE(RunFramesUntil([&] { return !voice->active; }));
}


// A stream destroyed while its start is still posted is freed only once
// its thread has let go of it: the thread opens the stream it was handed.
// Run over and over, so that the sanitizers see a thread reading a stream
// freed too early.
TEST_F(Streaming, AStreamDestroyedRightAfterItsStartIsFreedOnceItsThreadLetsGo) {
    ASSERT_TRUE(session.Started());
    for (int run = 0; run < 20; ++run) {
        const int32_t stream = Audio_CreateStream("loop03.ogg");
        const int32_t id = Audio_PlaySound(stream, 1, true);
        CAudioVoice* voice = Audio_FindVoice(id);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(Audio_DestroyStream(stream), 1);
        EXPECT_TRUE(RunFramesUntil([&] { return g_AudioStreams.GetAt(stream - AUDIO_STREAM_BASE) == nullptr; }));
        EXPECT_TRUE(RunFramesUntil([&] { return !voice->active; })) << run;
    }
}

}  // namespace

namespace {

// Starts, stops, seeks, pauses and stream destructions over every thread,
// from one seeded sequence; under ThreadSanitizer this runs clean. The end
// of the session joins every thread.
TEST_F(Streaming, AStormOfCommandsOverTheFourThreads) {
    ASSERT_TRUE(session.Started());
    std::mt19937 random(2101988);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    std::vector<int32_t> voices, streams;
    // A count of rounds, not a time: a loaded machine (or ThreadSanitizer)
    // runs fewer rounds in a given time, too few to reach every thread.
    for (int round = 0; round < 300; ++round) {
        for (int i = 0; i < 8; ++i) {
            const int32_t voice = voices.empty() ? -1 : voices[static_cast<size_t>(pick(static_cast<int>(voices.size())))];
            switch (pick(8)) {
            case 0: voices.push_back(Audio_PlaySound(pick(2) ? 0 : 4, pick(10), pick(2) != 0)); break;
            case 1: voices.push_back(Audio_PlaySound(1, pick(10), true)); break;
            case 2: Audio_StopSound(voice); break;
            case 3: Audio_SetTrackPos(voice, static_cast<float>(pick(300)) / 1000.0f); break;
            case 4: pick(2) ? Audio_PauseSound(voice) : Audio_ResumeSound(voice); break;
            case 5: Audio_StopAll(pick(2) != 0); break;
            case 6:
                if (streams.size() < 4) {
                    const int32_t stream = Audio_CreateStream(pick(2) ? "loop03.ogg" : "twotone.ogg");
                    streams.push_back(stream);
                    voices.push_back(Audio_PlaySound(stream, pick(10), true));
                }
                break;
            case 7:
                if (!streams.empty()) {
                    Audio_DestroyStream(streams.back());
                    streams.pop_back();
                }
                break;
            }
        }
        Audio_Update();
        Wait(5);
    }
    int running = 0;
    for (int32_t t = 0; t < g_OggAudio.threadCount; ++t) running += g_OggAudio.threads[t].running;
    EXPECT_EQ(running, 4);
    Audio_Quit();
    EXPECT_EQ(g_OggAudio.threadCount, 0);
    EXPECT_EQ(g_OggAudio.threads, nullptr);
}

}  // namespace
