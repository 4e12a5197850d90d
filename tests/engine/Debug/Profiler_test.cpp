#include "Debug/Profiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Base/LoadSave.h"
#include "Buffer/IBuffer.h"
#include "Core/ProfileSections.h"
#include "Debug/Debug_Services.h"
#include "Platform/Timing.h"
#include "support/ConsoleCapture.h"
#include "support/TempPath.h"

namespace {

int64_t s_now = 0;

// A profiler on a clock that moves only when the test says so.
class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_ProfilerClock = [] { return s_now; };
        s_now = 1000;
        g_DebugServices.osType = [] { return int32_t(6); };
    }
    void TearDown() override {
        Profiler_Shutdown();
        g_ProfilerClock = Profiler_CounterClock;
        g_DebugServices.osType = nullptr;
        for (const std::string& f : files) std::remove(f.c_str());
    }
    std::string File(const char* name) {
        files.push_back(TempPath(name));
        return files.back();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // One frame: a step of `step` microseconds that holds the sections.
    static void Frame(int64_t before, int64_t step, void (*sections)() = nullptr) {
        Profiler_BeginFrame();
        s_now += before;
        Profiler_BeginStep();
        if (sections) sections();
        s_now += step;
        Profiler_EndStep();
        Profiler_EndFrame();
    }
    static void Section(uint32_t kind, uint32_t id, int64_t micros) {
        Profiler_Begin(kind, id);
        s_now += micros;
        Profiler_End();
    }
    std::vector<std::string> files;
};

// Two frames of nested sections: the same phase under the step and under a
// built-in is two entries, merged into one line of the dump, which lists
// the largest time first; ids beyond the tables print "<?>".
TEST_F(ProfilerTest, DumpMergesAndSortsByTime) {
    const std::string path = File("profile.txt");
    Profiler_Init(path.c_str(), 0);
    for (int frame = 0; frame < 2; ++frame) {
        Frame(500, 1000, [] {
            Section(PROFILE_KIND_PHASE, PROFILE_PHASE_HANDLE_STEP, 300);
            Profiler_Begin(PROFILE_KIND_BUILTIN, 0x7FFFFFF);
            Section(PROFILE_KIND_PHASE, PROFILE_PHASE_HANDLE_STEP, 100);
            s_now += 50;
            Profiler_End();
            Section(PROFILE_KIND_CODE, 0x7FFFFFE, 20);
        });
    }
    // root, DoAStep, HandleStep, built-in, HandleStep under it, code
    EXPECT_EQ(Profiler_EntryCount(), 6);
    Profiler_Dump();
    const std::string expected =
        "<null> (Linux)\n"
        "Frame Count:                   2\n"
        "Frame total ms:                3\n"
        "Average frame time(ms):        1.97\n"
        "Average step time(ms):         1.47\n"
        "\n"
        "CALL                                               MS/FRAME     MS/CALL      CALLS/FRAME\n"
        "[DoAStep]                                          1.470        1.470        1.000\n"
        "[HandleStep]                                       0.400        0.200        2.000\n"
        "<?>                                                0.150        0.150        1.000\n"
        "<?>                                                0.020        0.020        1.000\n";
    EXPECT_EQ(Read(path), expected);
}

// The dump's header names the platform by number; unknown numbers are "?".
TEST_F(ProfilerTest, PlatformNames) {
    const struct {
        int32_t number;
        const char* name;
    } cases[] = {{0, "Win32"}, {6, "Linux"}, {18, "Windows UWP"}, {19, "?"}, {-1, "?"}};
    for (const auto& c : cases) EXPECT_STREQ(Profiler_PlatformName(c.number), c.name) << c.number;
}

// Interval 0 never dumps on its own, however long the run; the exit dump
// still writes. An interval of 1 s dumps once more than a second passed.
TEST_F(ProfilerTest, DumpInterval) {
    const std::string never = File("never.txt");
    Profiler_Init(never.c_str(), 0);
    for (int i = 0; i < 5; ++i) Frame(0, 2'000'000);
    EXPECT_FALSE(std::ifstream(never).good());
    Profiler_DumpAtExit();
    EXPECT_NE(Read(never).find("Frame Count:                   5"), std::string::npos);

    const std::string each = File("each.txt");
    Profiler_Init(each.c_str(), 1);
    Frame(0, 600'000);  // sets the last dump time at its end
    Frame(0, 600'000);
    EXPECT_FALSE(std::ifstream(each).good());
    Frame(0, 600'000);  // 1.2 s since the first frame's end
    EXPECT_NE(Read(each).find("Frame Count:                   3"), std::string::npos);
}

// A path that cannot be opened reports it and keeps the data; the next
// interval tries again.
TEST_F(ProfilerTest, UnopenablePathRetries) {
    ConsoleCapture console;
    const std::string path = "/nonexistent-profiler-folder/p.txt";
    Profiler_Init(path.c_str(), 1);
    Frame(0, 100);
    Frame(0, 1'500'000);
    EXPECT_TRUE(console.Contains("Dumping profile data to " + path + "\n...FAILED to open file\n"));
    console.Clear();
    Frame(0, 1'500'000);
    EXPECT_TRUE(console.Contains("...FAILED to open file\n"));
    EXPECT_EQ(Profiler_Frames(), 3);
}

// A bare name lands in the save area; a name with a folder stays as given.
TEST_F(ProfilerTest, DumpPathResolution) {
    Profiler_Init("bare-profile.txt", 0);
    EXPECT_EQ(std::string(Profiler_DumpPath()), LoadSave_ResolveSavePath("bare-profile.txt"));
    Profiler_Init("/tmp/x/with-folder.txt", 0);
    EXPECT_STREQ(Profiler_DumpPath(), "/tmp/x/with-folder.txt");
}

// Without a dump file the profiler waits for the debugger's mode; a
// suspended one profiles nothing; the root-only status block still sends
// its entry count, and each frame's samples are its times and the count.
TEST_F(ProfilerTest, DebuggerModeAndStatusBlock) {
    Profiler_Init(nullptr, 0);
    Profiler_BeginFrame();
    EXPECT_FALSE(g_ProfilingThisFrame);
    Profiler_EndFrame();

    Profiler_SetDebugMode(true);
    Profiler_SetSuspended(true);
    Profiler_BeginFrame();
    EXPECT_FALSE(g_ProfilingThisFrame);
    Profiler_EndFrame();
    Profiler_SetSuspended(false);

    IBuffer none;
    Profiler_WriteDebugData(&none);  // nothing profiled yet: s32 0
    ASSERT_EQ(none.GetUsedSize(), 4);

    Profiler_BeginFrame();
    EXPECT_TRUE(g_ProfilingThisFrame);
    Profiler_End();  // nothing open: ignored
    s_now += 250;
    Profiler_EndFrame();
    EXPECT_EQ(Profiler_SampleCount(), 3);

    IBuffer reply;
    Profiler_WriteDebugData(&reply);
    struct {
        int32_t frames;
        float total, step, frameToFrame;
        int32_t entries;
        uint32_t samplesFollow, sample[3];
    } block;
    static_assert(sizeof block == 36);
    ASSERT_EQ(reply.GetUsedSize(), int32_t(sizeof block));
    std::memcpy(&block, reply.GetData(), sizeof block);
    EXPECT_EQ(block.frames, 1);
    EXPECT_FLOAT_EQ(block.total, 0.25f);
    EXPECT_FLOAT_EQ(block.step, 0.0f);
    EXPECT_EQ(block.entries, 1);
    EXPECT_EQ(block.samplesFollow, 1u);
    EXPECT_EQ(block.sample[0], 250u);
    EXPECT_EQ(block.sample[1], 0u);
    EXPECT_EQ(block.sample[2], 1u);
    // The reply took the data.
    EXPECT_EQ(Profiler_Frames(), 0);
    EXPECT_EQ(Profiler_SampleCount(), 0);
}

// The status block's entries go as {kind x 100000 + id, calls, time, first
// child, next sibling}; the samples hold per entry its frame time and
// next sibling x 65536 + first child.
TEST_F(ProfilerTest, StatusBlockEntries) {
    Profiler_Init(nullptr, 0);
    Profiler_SetDebugMode(true);
    Frame(0, 40, [] { Section(PROFILE_KIND_CODE, 7, 30); });
    IBuffer reply;
    Profiler_WriteDebugData(&reply);
    std::vector<uint32_t> w(size_t(reply.GetUsedSize() / 4));
    std::memcpy(w.data(), reply.GetData(), w.size() * 4);
    const std::vector<uint32_t> entries = {
        0, 0, 0, 1, 0xFFFFFFFF,                 // root: first child DoAStep
        600021, 1, 70, 2, 0xFFFFFFFF,           // DoAStep
        100007, 1, 30, 0xFFFFFFFF, 0xFFFFFFFF,  // code 7
    };
    ASSERT_EQ(w.size(), 5 + entries.size() + 1 + 3 + 9);
    EXPECT_EQ(std::vector<uint32_t>(w.begin() + 5, w.begin() + 5 + 15), entries);
    const std::vector<uint32_t> samples = {70, 70, 3, 0, 0, 0xFFFF0001u, 600021, 70, 0xFFFF0002u, 100007, 30, 0xFFFFFFFFu};
    EXPECT_EQ(std::vector<uint32_t>(w.begin() + 21, w.end()), samples);
}

// The counter clock answers what the real clock would, read around it,
// through its first readings (rate unknown) and long after them.
TEST(ProfilerClock, KeepsToTheRealClock) {
    const int64_t start = Timing_NowMicros();
    int64_t previous = 0, reads = 0;
    while (Timing_NowMicros() - start < 5000) {
        const int64_t before = Timing_NowMicros();
        const int64_t now = Profiler_CounterClock();
        const int64_t after = Timing_NowMicros();
        ASSERT_GE(now, before - 20) << "read " << reads;
        ASSERT_LE(now, after + 20) << "read " << reads;
        ASSERT_GE(now, previous) << "read " << reads;
        previous = now;
        ++reads;
    }
}

}  // namespace
