// Audio groups loaded from their own files in the program folder: the
// worker that readies their sounds, the state lines, the event in the next
// frame, unloading once the group falls silent, and the files refused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Platform/Thread.h"
#include "Sound/Audio_Group.h"
#include "Support/Async_Request.h"
#include "engine/Sound/AudioTestKit.h"
#include "kdat/Kdat.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

using namespace audiotest;

namespace {

const std::vector<SoundSpec> kSounds = {
    {"sndMain", "mono8.wav"},                   // 0: the game data's own
    {"sndHit", "mono16.wav", 101, 1.0f, 1},     // 1: group 1, entry 0
    {"sndPacked", "mono.ogg", 102, 1.0f, 1},    // 2: group 1, entry 1
    {"sndElse", "short16.wav", 101, 1.0f, 2},   // 3: group 2, whose file never comes
};
const std::vector<std::string> kGroups = {"audiogroup_default", "audiogroup_sfx", "audiogroup_more"};

// The "audiogroup_load" events raised, as "group_id" values.
struct LoadEvents {
    LoadEvents() {
        s_seen = &seen;
        g_AsyncEventRaiser = [](int32_t kind, int32_t map) {
            if (kind == ASYNC_EVENT_SAVE_LOAD && MapString(map, "type") == "audiogroup_load") {
                s_seen->push_back(MapReal(map, "group_id"));
            }
        };
    }
    ~LoadEvents() {
        g_AsyncEventRaiser = nullptr;
        Async_ClearRequests();
    }
    std::vector<double> seen;
    static inline std::vector<double>* s_seen = nullptr;
};

// Frames until the group is loaded (the worker takes its time); the count.
int FramesUntilLoaded(int32_t group) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int frames = 0;
    while (!CAudioGroup::IsLoaded(group) && std::chrono::steady_clock::now() < deadline) {
        AudioSession::Frame();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames;
}

class AudioGroups : public ::testing::Test {
protected:
    void WriteGroupFile(int32_t group, const std::string& bytes) {
        TempSandbox::WriteFile(sandbox.program + "audiogroup" + std::to_string(group) + ".dat", bytes);
    }
    TempSandbox sandbox;  // before the session: the program folder
    AudioSession session{kSounds, kGroups};
    ConsoleCapture console;
    LoadEvents events;
};

TEST_F(AudioGroups, LoadedByTheWorkerAndAnnouncedTheFrameAfter) {
    ASSERT_TRUE(session.Started());
    WriteGroupFile(1, GroupFile(kSounds, 1));
    EXPECT_EQ(Audio_PlaySound(1, 5, false), -1);  // not loaded yet

    EXPECT_TRUE(CAudioGroup::Load(1));
    EXPECT_FALSE(CAudioGroup::Load(1));  // busy
    EXPECT_TRUE(console.Contains("Audio group 1 -> Loading...\n"));
    Async_ProcessRequests();
    EXPECT_TRUE(events.seen.empty());  // never in the frame of the load
    EXPECT_FALSE(CAudioGroup::IsLoaded(1));

    // The worker ends: its progress shows while the group is still loading,
    // and the next frame calls it loaded.
    const CThread* loader = CAudioGroup::GetEntry(1)->loader;
    ASSERT_NE(loader, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (loader->running && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(CAudioGroup::GetEntry(1)->state, 1);
    EXPECT_EQ(CAudioGroup::GetProgress(1), 100);
    Async_ProcessRequests();
    EXPECT_TRUE(events.seen.empty());
    AudioSession::Frame();
    ASSERT_TRUE(CAudioGroup::IsLoaded(1));
    EXPECT_TRUE(console.Contains("Audio group 1 -> Loaded\n"));
    EXPECT_EQ(events.seen, std::vector<double>{1});
    EXPECT_EQ(CAudioGroup::GetProgress(1), 100);
    EXPECT_FALSE(CAudioGroup::Load(1));  // already loaded
    AudioSession::Frame();
    EXPECT_EQ(events.seen.size(), 1u);  // once

    // Both sounds readied from the group's file, each in its own way.
    EXPECT_GT(Audio_GetAsset(1)->alBuffer, 0);
    EXPECT_NE(Audio_GetAsset(2)->data, nullptr);
    const int32_t voice = Audio_PlaySound(1, 5, false);
    EXPECT_GT(voice, AUDIO_VOICE_BASE);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    EXPECT_FALSE(CAudioGroup::IsLoaded(2));  // the other group is untouched
}

// Unloading waits for the group's voices: a looping sound is stopped softly
// and let go two frames later, and only then the audio goes. The group can
// be loaded again.
TEST_F(AudioGroups, UnloadingWaitsForTheGroupToFallSilent) {
    ASSERT_TRUE(session.Started());
    WriteGroupFile(1, GroupFile(kSounds, 1));
    ASSERT_TRUE(CAudioGroup::Load(1));
    FramesUntilLoaded(1);
    const int32_t group1 = Audio_PlaySound(1, 5, true);
    const int32_t group0 = Audio_PlaySound(0, 5, true);
    ASSERT_TRUE(Audio_IsPlaying(group1));

    EXPECT_TRUE(CAudioGroup::Unload(1));
    EXPECT_FALSE(CAudioGroup::Unload(1));
    EXPECT_TRUE(console.Contains("Audio group 1 -> Unloading...\n"));
    EXPECT_FALSE(Audio_IsPlaying(group1));
    EXPECT_TRUE(Audio_IsPlaying(group0));
    AudioSession::Frame();
    EXPECT_EQ(CAudioGroup::GetEntry(1)->state, 3);
    EXPECT_GT(Audio_GetAsset(1)->alBuffer, 0);
    AudioSession::Frame();
    AudioSession::Frame();
    EXPECT_EQ(CAudioGroup::GetEntry(1)->state, 0);
    EXPECT_TRUE(console.Contains("Audio group 1 -> Unloaded\n"));
    EXPECT_EQ(Audio_GetAsset(1)->audoEntry, nullptr);
    EXPECT_EQ(Audio_GetAsset(2)->data, nullptr);
    EXPECT_EQ(Audio_PlaySound(1, 5, false), -1);
    EXPECT_TRUE(Audio_IsPlaying(group0));

    events.seen.clear();
    EXPECT_TRUE(CAudioGroup::Load(1));
    FramesUntilLoaded(1);
    EXPECT_EQ(events.seen, std::vector<double>{1});
    EXPECT_GT(Audio_GetAsset(1)->alBuffer, 0);
}

// Group 0 is always loaded and never loads; groups outside the table and
// groups without sounds do nothing.
TEST_F(AudioGroups, TheDefaultGroupAndGroupsThatDoNotExist) {
    ASSERT_TRUE(session.Started());
    EXPECT_FALSE(CAudioGroup::Load(0));
    EXPECT_FALSE(CAudioGroup::Unload(0));
    EXPECT_TRUE(CAudioGroup::IsLoaded(0));
    EXPECT_EQ(CAudioGroup::GetProgress(0), 100);
    for (int32_t group : {-1, 3}) {
        EXPECT_FALSE(CAudioGroup::Load(group));
        EXPECT_FALSE(CAudioGroup::IsLoaded(group));
        EXPECT_EQ(CAudioGroup::GetProgress(group), 0);
    }
    EXPECT_FALSE(CAudioGroup::Unload(1));  // not loaded
    EXPECT_TRUE(console.text.empty()) << console.text;
}

// A missing or malformed file: false, the message with the file's name, the
// group unloaded and no event; a good file afterwards loads.
TEST_F(AudioGroups, BadFilesAreRefusedWithTheMessage) {
    ASSERT_TRUE(session.Started());
    const std::string good = GroupFile(kSounds, 1);
    auto withU32 = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    const uint32_t size = static_cast<uint32_t>(good.size());
    uint32_t firstEntry = 0;
    std::memcpy(&firstEntry, &good[20], 4);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a tag other than AUDO", good.substr(0, 8) + "AUDX" + good.substr(12)},
        {"a chunk length of 0", withU32(12, 0)},
        {"a chunk longer than the file", withU32(12, size - 15)},
        {"a header cut short", good.substr(0, 19)},
        {"more entries than the chunk holds", withU32(16, 1000)},
        {"an entry past the end", withU32(20, size - 2)},
        {"an entry whose length runs past the end", withU32(firstEntry, size)},
    };
    for (const Case& c : cases) {
        console.Clear();
        WriteGroupFile(1, c.bytes);
        EXPECT_FALSE(CAudioGroup::Load(1)) << c.what;
        EXPECT_EQ(console.text, "Format error loading audiogroup1.dat\n") << c.what;
        EXPECT_EQ(CAudioGroup::GetEntry(1)->state, 0) << c.what;
        EXPECT_EQ(Audio_GetAsset(1)->audoEntry, nullptr) << c.what;
    }
    console.Clear();
    EXPECT_FALSE(CAudioGroup::Load(2));
    EXPECT_EQ(console.text, "Failed to load audiogroup2.dat\n");
    AudioSession::Frame();
    EXPECT_TRUE(events.seen.empty());

    WriteGroupFile(1, good);
    EXPECT_TRUE(CAudioGroup::Load(1));
    FramesUntilLoaded(1);
    EXPECT_TRUE(CAudioGroup::IsLoaded(1));
}

// A loader that cannot start is a failed load, not a group loaded with its
// sounds unready: false, the group unloaded, no event.
TEST_F(AudioGroups, ALoaderThatCannotStartFailsTheLoad) {
    ASSERT_TRUE(session.Started());
    WriteGroupFile(1, GroupFile(kSounds, 1));
    auto* real = g_AudioGroupStartLoader;
    g_AudioGroupStartLoader = [](CThread*, int32_t (*)(CThread*), void*) { return false; };
    EXPECT_FALSE(CAudioGroup::Load(1));
    g_AudioGroupStartLoader = real;
    EXPECT_TRUE(console.Contains("Failed to load audiogroup1.dat\n"));
    EXPECT_TRUE(console.Contains("Audio group 1 -> Unloaded\n"));
    AudioSession::Frame();
    AudioSession::Frame();
    EXPECT_FALSE(CAudioGroup::IsLoaded(1));
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(Audio_GetAsset(1)->audoEntry, nullptr);
    EXPECT_TRUE(CAudioGroup::Load(1));
    FramesUntilLoaded(1);
    EXPECT_TRUE(CAudioGroup::IsLoaded(1));
}

// The audio ends while a loader still runs: it is waited for, not cut off.
TEST_F(AudioGroups, QuittingWaitsForARunningLoader) {
    ASSERT_TRUE(session.Started());
    WriteGroupFile(1, GroupFile(kSounds, 1));
    ASSERT_TRUE(CAudioGroup::Load(1));
    CAudioGroup::Destroy();
    EXPECT_EQ(CAudioGroup::GetCount(), 0);
}

// The files kdat writes beside the program load the same way.
TEST(AudioGroupFiles, WhatKdatWritesLoads) {
    UseNullDeviceByDefault();
    TempSandbox sandbox;
    kdat::BuildOptions options;
    options.sourceDir = FixturesDir() + "/games/sounds";
    options.searchDirs = {TestSoundsDir()};
    options.output = sandbox.root + "/sounds.kdat";
    options.streamDir = sandbox.program;
    std::string error;
    ASSERT_TRUE(kdat::Build(options, &error)) << error;
    ASSERT_TRUE(std::filesystem::exists(sandbox.program + "audiogroup1.dat"));

    std::vector<uint8_t> block = ReadFile(options.output);
    ASSERT_TRUE(LoadGame(block)) << GameData_LastError();
    LegacySound_CreateHardware();
    Audio_PrepareSounds();
    const int32_t whole = 3;  // the fixture's one sound of group 1
    EXPECT_EQ(Audio_PlaySound(whole, 5, false), -1);
    EXPECT_TRUE(CAudioGroup::Load(1));
    FramesUntilLoaded(1);
    EXPECT_TRUE(CAudioGroup::IsLoaded(1));
    EXPECT_GT(Audio_PlaySound(whole, 5, false), AUDIO_VOICE_BASE);
    EndAudioGame();
}

}  // namespace
