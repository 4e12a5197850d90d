// Sync groups on the null device: their built-ins, adding sounds, a start
// that cannot open its sounds, a sound without samples, and the mix's gain
// ramp.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "Core/RunFlags.h"
#include "Function/Function_Misc.h"
#include "Sound/Audio_Builtins.h"
#include "Sound/Audio_Ogg.h"
#include "engine/Sound/AudioTestKit.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"

using namespace audiotest;

namespace {

void RegisterAudioOnce() {
    if (Builtin_FindIndex("audio_debug") < 0) Audio_RegisterFunctions();
}

// Audio frames for `seconds` of real time, as a game runs them.
void Frames(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Audio_Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

// Frames until `done` holds. The group's thread and OpenAL's mixer run when
// the machine lets them: the bound, about ten seconds, only ends a wait that
// would never end.
template <typename Done>
bool FramesUntil(Done done) {
    for (int i = 0; i < 600 && !done(); ++i) Frames(0.016);
    return done();
}

double TrackPos(int32_t group) { return Call("audio_sync_group_get_track_pos", {group}).Real(); }
ALint SourceState(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}
bool Playing(int32_t group) { return Call("audio_sync_group_is_playing", {group}).Real() == 1.0; }

class SyncGroups : public ::testing::Test {
protected:
    SyncGroups() {
        RegisterAudioOnce();
        std::filesystem::copy_file(SoundPath("sync660.ogg"), sandbox.program + "sync660.ogg");
        session = std::make_unique<AudioSession>(std::vector<SoundSpec>{
            {"mus440", "sync440.ogg", 102},
            {"mus660", "sync660.ogg", 100},  // streamed from its file
            {"musStereo", "stereo.ogg", 102},
            {"musEmpty", "nosamples.ogg", 102},
            {"sndPlain", "mono16.wav"},
        });
    }
    ~SyncGroups() override {
        DebugFlagWord = 0;
        g_OggAudio.SetDebugSyncGroup(-1);
    }
    TempSandbox sandbox;
    std::unique_ptr<AudioSession> session;
};

TEST_F(SyncGroups, StartStopRestartAndDestroyThroughTheirBuiltins) {
    ASSERT_TRUE(session->Started());
    const int32_t group = static_cast<int32_t>(Call("audio_create_sync_group", {1}).Real());
    EXPECT_EQ(group, 0);
    // Without sounds a start does nothing.
    Call("audio_start_sync_group", {group});
    EXPECT_FALSE(Playing(group));

    EXPECT_EQ(Call("audio_play_in_sync_group", {group, 0, 0, 0}).Real(), 0.0);
    EXPECT_EQ(Call("audio_play_in_sync_group", {group, 1, 0, 0}).Real(), 1.0);
    const ALuint source = g_OggAudio.GetSyncGroup(group)->source;
    EXPECT_TRUE(Call("audio_start_sync_group", {group}).Kind() == ValueKind::Real);
    EXPECT_TRUE(Playing(group));
    EXPECT_TRUE(FramesUntil([&] { return TrackPos(group) > 0.3; }));

    // Paused, the position holds; resumed, it moves on.
    Call("audio_pause_sync_group", {group});
    EXPECT_TRUE(FramesUntil([&] { return SourceState(source) == AL_PAUSED; }));
    const double paused = TrackPos(group);
    Frames(0.2);
    EXPECT_EQ(TrackPos(group), paused);
    Call("audio_resume_sync_group", {group});
    EXPECT_TRUE(FramesUntil([&] { return TrackPos(group) > paused + 0.3; }));
    const double resumed = TrackPos(group);

    // Stopped and started again: from 0.
    Call("audio_stop_sync_group", {group});
    EXPECT_FALSE(Playing(group));
    EXPECT_TRUE(FramesUntil([&] { return SourceState(source) == AL_STOPPED; }));
    Call("audio_start_sync_group", {group});
    EXPECT_TRUE(Playing(group));
    EXPECT_TRUE(FramesUntil([&] { return SourceState(source) == AL_PLAYING; }));
    EXPECT_LT(TrackPos(group), resumed - 0.2);

    // A stop and a start posted together, maybe taken in one pass: the
    // later, the start, holds and plays from 0 again.
    EXPECT_TRUE(FramesUntil([&] { return TrackPos(group) > 0.3; }));
    const double before = TrackPos(group);
    Call("audio_stop_sync_group", {group});
    Call("audio_start_sync_group", {group});
    EXPECT_TRUE(Playing(group));
    EXPECT_TRUE(FramesUntil([&] { return SourceState(source) == AL_PLAYING && TrackPos(group) < before - 0.2; }));
    EXPECT_TRUE(FramesUntil([&] { return TrackPos(group) > 0.3; }));

    // Destroyed while playing: the source goes, the slot is free again.
    Call("audio_destroy_sync_group", {group});
    EXPECT_FALSE(alIsSource(source));
    EXPECT_FALSE(Playing(group));
    EXPECT_EQ(TrackPos(group), -1.0);
    EXPECT_EQ(Call("audio_create_sync_group", {0}).Real(), 0.0);
    EXPECT_EQ(Call("audio_create_sync_group", {0}).Real(), 1.0);
}

TEST_F(SyncGroups, AddingSounds) {
    ASSERT_TRUE(session->Started());
    ConsoleCapture console;
    EXPECT_EQ(Call("audio_play_in_sync_group", {5, 0, 0, 0}).Real(), 0.0);  // no group
    const int32_t group = static_cast<int32_t>(Call("audio_create_sync_group", {0}).Real());
    const int32_t capacity = g_OggAudio.channelCount / g_OggAudio.threadCount;
    ASSERT_EQ(capacity, 32);
    EXPECT_EQ(Call("audio_play_in_sync_group", {group, 4, 0, 0}).Real(), -1.0);
    EXPECT_TRUE(console.Contains("Error: cannot play uncompressed sounds in a sync group\n"));
    for (int32_t i = 0; i < capacity; ++i) {
        EXPECT_EQ(Call("audio_play_in_sync_group", {group, i % 2, 0, 0}).Real(), i);
    }
    EXPECT_FALSE(console.Contains("Too many sounds"));
    EXPECT_EQ(Call("audio_play_in_sync_group", {group, 0, 0, 0}).Real(), 32.0);
    EXPECT_TRUE(console.Contains("Too many sounds added to sync group, not adding this one.\n"));
    EXPECT_EQ(g_OggAudio.GetSyncGroup(group)->soundsAdded, 32);

    // A sound of another channel count would be mixed as garbage: refused.
    const int32_t other = static_cast<int32_t>(Call("audio_create_sync_group", {0}).Real());
    EXPECT_EQ(Call("audio_play_in_sync_group", {other, 0, 0, 0}).Real(), 0.0);
    console.Clear();
    EXPECT_EQ(Call("audio_play_in_sync_group", {other, 2, 0, 0}).Real(), -1.0);
    EXPECT_TRUE(console.Contains("not the group's; not adding it."));
    EXPECT_EQ(g_OggAudio.GetSyncGroup(other)->soundsAdded, 1);
}

TEST_F(SyncGroups, AStartThatCannotOpenItsSoundsDestroysTheGroupAtTheNextFrame) {
    ASSERT_TRUE(session->Started());
    const int32_t group = static_cast<int32_t>(Call("audio_create_sync_group", {1}).Real());
    Call("audio_play_in_sync_group", {group, 0, 0, 0});
    Call("audio_play_in_sync_group", {group, 1, 0, 0});
    std::filesystem::remove(sandbox.program + "sync660.ogg");
    ConsoleCapture console;
    Call("audio_start_sync_group", {group});
    EXPECT_TRUE(FramesUntil([&] { return g_OggAudio.GetSyncGroup(group) == nullptr; }));
    EXPECT_TRUE(console.Contains("(0): failed to open stream file!\n"));
    EXPECT_FALSE(Playing(group));
}

// A sound without samples has no place on the group's clock: it leaves the
// mix and the other plays on.
TEST_F(SyncGroups, ASoundWithoutSamplesLeavesTheMix) {
    ASSERT_TRUE(session->Started());
    const int32_t group = static_cast<int32_t>(Call("audio_create_sync_group", {1}).Real());
    Call("audio_play_in_sync_group", {group, 0, 0, 0});
    Call("audio_play_in_sync_group", {group, 3, 0, 0});
    Call("audio_start_sync_group", {group});
    EXPECT_TRUE(Playing(group));
    // The thread has taken the start once the group's clock moves.
    EXPECT_TRUE(FramesUntil([&] { return TrackPos(group) > 0.3; }));
    EXPECT_TRUE(Playing(group));
    COggSyncGroup* g = g_OggAudio.GetSyncGroup(group);
    ASSERT_NE(g, nullptr);
    MutexLock hold(g->lock);
    EXPECT_EQ(g->channels[0].active, 1);
    EXPECT_EQ(g->channels[1].active, 0);
}

// The mix adds each sound with a gain that goes linearly across the block
// from the last block's gain to the new one, and saturates.
TEST_F(SyncGroups, TheMixRampsAGainChangeAcrossOneBlockAndSaturates) {
    ASSERT_TRUE(session->Started());
    COggSyncGroup* group = g_OggAudio.GetSyncGroup(g_OggAudio.CreateSyncGroup(false));
    ASSERT_NE(group, nullptr);
    // The thread only touches the mix buffers while the group plays.
    int16_t* mix = group->mixBuffers[group->currentMix];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mix) % 128, 0u);
    const int32_t k = 1000;
    std::vector<int16_t> samples(k, 10000);
    std::fill(mix, mix + k, 0);
    group->MixInto(samples.data(), 2 * k, 0.0f, 1.0f);
    for (int32_t i : {0, 1, 250, 500, 999}) EXPECT_EQ(mix[i], static_cast<int16_t>(10000 * i / k)) << i;
    group->MixInto(samples.data(), 2 * k, 1.0f, 1.0f);
    EXPECT_EQ(mix[999], 19990);
    std::fill(samples.begin(), samples.end(), -30000);
    group->MixInto(samples.data(), 2 * k, 1.0f, 1.0f);
    EXPECT_EQ(mix[0], -20000);
    EXPECT_EQ(mix[999], -10010);
    group->MixInto(samples.data(), 2 * k, 1.0f, 1.0f);
    EXPECT_EQ(mix[0], -32767);
    EXPECT_EQ(mix[999], -32767);
    std::fill(samples.begin(), samples.end(), 32767);
    std::fill(mix, mix + k, 32767);
    group->MixInto(samples.data(), 2 * k, 1.0f, 1.0f);
    EXPECT_EQ(mix[500], 32767);
}

}  // namespace
