/*
 * Checks that input state is written to a file as one fixed-size record per IO_Update and comes
 * back from it in place of live input. The mode flags and the file name are read when IO_Init
 * runs, and IO_Shutdown ends a recording and puts its file in place, so the order of these calls
 * matters throughout. The first cases run the encoder and decoder on plain byte buffers; the later
 * ones make whole runs and compare step states, file contents and console messages.
 */
#include "IO/IO_Record.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "IO/IO_Main.h"
#include "support/BuildPaths.h"
#include "support/ConsoleCapture.h"
#include "support/KillMidWrite.h"

namespace {

// The name of the running test is part of the path, so tests do not meet in one file. It can only
// be called while a test runs.
std::string TempPath(const char* name) {
    return BinaryDir() + "/tests/" + name + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

long long FileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives -1, which keeps a missing file apart from an empty one.
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    long long n = std::ftell(f);
    std::fclose(f);
    return n;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

class IORecord : public ::testing::Test {
protected:
    // The modes and the file name are global, so they are put back, after the shutdown has ended
    // any run still open.
    void TearDown() override {
        IO_Shutdown();
        IO_SetRecordMode(false);
        IO_SetPlaybackMode(false);
        IO_SetRecordFileName(nullptr);
    }
    // A pass of the restart loop in a mode, with its first step taken.
    void Start(const std::string& file, bool record, bool playback) {
        // Ends the pass before, so that a recording still open is finished under its own name
        // before the new one is set.
        IO_Shutdown();
        IO_SetRecordFileName(file.c_str());
        IO_SetRecordMode(record);
        IO_SetPlaybackMode(playback);
        IO_Init();
    }
};

TEST_F(IORecord, FieldsLieWhereTheFileFormatSaysLittleEndian) {
    InputState s{};
    s.lastChar = -2;
    s.typedText[0] = 0x00E9;
    s.typedText[1] = 0;
    s.typedText[2] = 0x7777;  // after the terminator: written as 0
    s.lastKey = 0x41;
    s.currentKey = 0x42;
    s.keyDown[0x41] = 1;
    s.keyReleased[3] = 1;
    s.keyPressed[255] = 1;
    s.mouseLastButton[9] = 3;
    s.mouseButton[1] = 2;
    s.mouseDown[1][2] = 1;
    s.mouseReleased[9][0] = 1;
    s.mousePressed[0][1] = 1;
    s.wheelUp[4] = 1;
    s.wheelDown[9] = 1;
    s.cursorX = -5;
    s.cursorY = 0x01020304;
    s.mouseX = 640;
    s.mouseY = -1;
    uint8_t r[IO_FRAME_RECORD_SIZE];
    IO_EncodeFrameRecord(s, r);
    auto i32 = [&](size_t at) {
        // The top byte is widened to unsigned first, since shifting a byte such as the 0xFF of -5
        // up by 24 would overflow an int.
        return static_cast<int32_t>(r[at] | r[at + 1] << 8 | r[at + 2] << 16 | static_cast<uint32_t>(r[at + 3]) << 24);
    };
    EXPECT_EQ(r[0], 0xFE);
    EXPECT_EQ(r[1], 0xFF);
    EXPECT_EQ(r[2], 0xE9);
    EXPECT_EQ(r[3], 0x00);
    // The text starts at byte 2 with two bytes a unit, so unit 2 lies at 2 + 2 * 2 = 6.
    EXPECT_EQ(r[6], 0);  // the unit behind the terminator
    // The text has 1025 units, which puts the next field at 2 + 2 * 1025 = 2052.
    EXPECT_EQ(i32(2052), 0x41);
    EXPECT_EQ(i32(2056), 0x42);
    EXPECT_EQ(r[2060 + 0x41], 1);
    EXPECT_EQ(r[2316 + 3], 1);
    EXPECT_EQ(r[2572 + 255], 1);
    EXPECT_EQ(i32(2828 + 36), 3);
    EXPECT_EQ(i32(2868 + 4), 2);
    // The button flags lie device by device, three bytes each: device 1, index 2 is byte 3 + 2 of
    // its field.
    EXPECT_EQ(r[2908 + 3 + 2], 1);
    EXPECT_EQ(r[2938 + 27], 1);
    EXPECT_EQ(r[2968 + 1], 1);
    EXPECT_EQ(r[2998 + 4], 1);
    EXPECT_EQ(r[3008 + 9], 1);
    EXPECT_EQ(i32(3018), -5);
    EXPECT_EQ(i32(3022), 0x01020304);
    EXPECT_EQ(i32(3026), 640);
    EXPECT_EQ(i32(3030), -1);

    InputState back{};
    EXPECT_EQ(IO_DecodeFrameRecord(r, sizeof r, &back), 17);
    // The unit behind the terminator was not kept in the record, so it must go from the source too
    // before the two are compared byte by byte.
    s.typedText[2] = 0;
    EXPECT_EQ(std::memcmp(&s, &back, sizeof s), 0);
}

TEST_F(IORecord, OutsideBytesAreMadeSound) {
    std::vector<uint8_t> r(IO_FRAME_RECORD_SIZE, 0);
    for (size_t i = 2; i < 2052; i += 2) r[i] = 'x';  // no terminator at all
    r[2052] = 0x2C;  // last key 300
    r[2053] = 0x01;
    r[2056] = 0xFF;  // current key -1
    r[2057] = r[2058] = r[2059] = 0xFF;
    r[2060 + 7] = 9;   // a flag byte that is not 0 or 1
    r[2828] = 77;      // a mouse button that does not exist
    r[2998] = 200;
    InputState s{};
    ASSERT_EQ(IO_DecodeFrameRecord(r.data(), r.size(), &s), 17);
    EXPECT_EQ(s.typedText[1023], 'x');
    EXPECT_EQ(s.typedText[1024], 0);  // cut at its last unit
    // Both keys are outside 0 to 255 and become 0. The count of 17 above shows that bad values are
    // replaced and the record is not refused.
    EXPECT_EQ(s.lastKey, 0);
    EXPECT_EQ(s.currentKey, 0);
    // Any flag byte other than 0 becomes 1, here the 9 and further down the 200.
    EXPECT_EQ(s.keyDown[7], 1);
    EXPECT_EQ(s.mouseLastButton[0], 0);
    EXPECT_EQ(s.wheelUp[0], 1);
}

TEST_F(IORecord, ShortRecordFillsItsWholeFieldsOnly) {
    std::vector<uint8_t> r(IO_FRAME_RECORD_SIZE, 0);
    r[2052] = 'K';
    r[2056] = 'J';  // the current key field is cut short below
    InputState s{};
    s.currentKey = 7;
    // The current key takes bytes 2056 to 2059, so 2058 bytes end in its middle. Three whole
    // fields are read, the last character, the text and the last key, and the 7 set before stays.
    EXPECT_EQ(IO_DecodeFrameRecord(r.data(), 2058, &s), 3);
    EXPECT_EQ(s.lastKey, 'K');
    EXPECT_EQ(s.currentKey, 7);
    EXPECT_EQ(IO_DecodeFrameRecord(r.data(), 0, &s), 0);
}

// A run recorded step by step plays back to the same step states.
TEST_F(IORecord, RecordingPlaysBackFrameByFrame) {
    const std::string file = TempPath("run.rec");
    Start(file, true, false);
    ASSERT_TRUE(IO_IsRecording());
    std::vector<std::vector<uint8_t>> seen;
    // Step states are kept in their encoded form, so both runs are compared in exactly what the
    // file can hold.
    auto capture = [&] {
        std::vector<uint8_t> r(IO_FRAME_RECORD_SIZE);
        IO_EncodeFrameRecord(IO_StepState, r.data());
        seen.push_back(r);
    };
    const int kSteps = 6;
    for (int step = 0; step < kSteps; ++step) {
        // Events are sent before IO_Update and so belong to the record of this very step. Steps 0
        // and 5 send none, which records an untouched state and a key that is merely held.
        switch (step) {
            case 1: IO_OnKeyDown('W', 0, false); IO_OnChar('w'); break;
            case 2: IO_OnMouseMove(30, 40); IO_OnMouseDown(1, 30, 40); break;
            case 3: IO_OnKeyUp('W', 0); IO_OnMouseUp(1, 31, 41); break;
            case 4: { bool h; IO_OnWheelUp(0, 0, 0, &h); IO_OnKeyDown(' ', 0, false); } break;
            default: break;
        }
        IO_Update();
        capture();
    }
    // The file is only in place after the shutdown, so its size cannot be checked earlier.
    IO_Shutdown();
    EXPECT_EQ(FileSize(file), kSteps * static_cast<long long>(IO_FRAME_RECORD_SIZE));

    Start(file, false, true);
    ASSERT_TRUE(IO_IsPlayingBack());
    IO_OnKeyDown('Q', 0, false);  // live input stays out during playback
    for (int step = 0; step < kSteps; ++step) {
        IO_Update();
        std::vector<uint8_t> r(IO_FRAME_RECORD_SIZE);
        IO_EncodeFrameRecord(IO_StepState, r.data());
        EXPECT_EQ(r, seen[step]) << "step " << step;
    }
    // The space key went down in step 4 and was never released, so it is still down when the
    // records end.
    EXPECT_TRUE(IO_GetKeyDown(' '));
    EXPECT_FALSE(IO_GetKeyDown('Q'));
    // Past the end: held keys stay held, edges and the wheel read 0.
    IO_Update();
    EXPECT_TRUE(IO_GetKeyDown(' '));
    EXPECT_FALSE(IO_GetKeyPressed(' '));
    EXPECT_FALSE(IO_GetWheelUp(0));
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // The int keeps EOF apart from a byte of 0xFF, which a char could confuse.
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

// A recording replaces the file only when the run ends: a run killed while
// recording leaves the old recording whole, and the next run's recording
// clears what the killed one left.
TEST_F(IORecord, AKilledRunLeavesTheOldRecordingWhole) {
    const std::string file = TempPath("kept.rec");
    // Two records of 7s differ from a new recording in both length and content, so the checks
    // below can tell which one they found.
    const std::vector<uint8_t> old(2 * IO_FRAME_RECORD_SIZE, 7);
    WriteFile(file, old);
    KillWriterRepeatedly(
        4,
        [&] {
            Start(file, true, false);
            for (int step = 0; step < 1000; ++step) IO_Update();
            IO_Shutdown();
            _exit(0);  // one whole run, then no more
        },
        [&](int round) { EXPECT_EQ(ReadAll(file).size() % IO_FRAME_RECORD_SIZE, 0u) << round; });
    // Whatever the kills hit, the file is the old recording or a whole new one.
    const std::vector<uint8_t> now = ReadAll(file);
    EXPECT_TRUE(now == old || now.size() == 1000 * IO_FRAME_RECORD_SIZE) << now.size();

    Start(file, true, false);
    IO_Update();
    EXPECT_EQ(ReadAll(file), now) << "not replaced before the run ends";
    IO_Shutdown();
    EXPECT_EQ(FileSize(file), static_cast<long long>(IO_FRAME_RECORD_SIZE));
    const std::string folder = file.substr(0, file.rfind('/') + 1);
    // The temporary lies in the same folder under the file's name, with a dot before it and
    // ".kstmp" behind; -1 means that it is gone.
    EXPECT_EQ(FileSize(folder + "." + file.substr(folder.size()) + ".kstmp"), -1) << "no temporary left";
}

// A write that fails (a full disk) is reported once; the recording keeps
// the frames written before it, whole.
TEST_F(IORecord, AFailedWriteIsReportedAndTheWholeFramesAreKept) {
    const std::string file = TempPath("full.rec");
    // Without an earlier file, whatever is there at the end comes from this run.
    std::remove(file.c_str());
    ConsoleCapture console;
    Start(file, true, false);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Room for three records and 100 bytes: the fourth write gets through only in part, and that
    // part must not stay in the file. The hard limit is untouched, which allows the soft one to be
    // raised again.
    small.rlim_cur = 3 * IO_FRAME_RECORD_SIZE + 100;
    // By default this signal ends the process. Ignored, it lets the write fail with an error
    // instead, so it has to be set before the limit is.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    for (int step = 0; step < 6; ++step) IO_Update();
    // The limit holds for every file the process writes, so it is lifted as soon as the steps are
    // done.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    IO_Shutdown();
    EXPECT_TRUE(console.Contains("Input recording: writing \"" + file + "\" failed")) << console.text;
    EXPECT_TRUE(console.Contains("it ends after 3 frames")) << console.text;
    EXPECT_EQ(FileSize(file), 3 * static_cast<long long>(IO_FRAME_RECORD_SIZE));
}

TEST_F(IORecord, BothModesPlayBackAndRecordNothing) {
    const std::string file = TempPath("both.rec");
    WriteFile(file, std::vector<uint8_t>(IO_FRAME_RECORD_SIZE, 0));
    Start(file, true, true);
    EXPECT_TRUE(IO_IsPlayingBack());
    EXPECT_FALSE(IO_IsRecording());
    IO_Update();
    // The file holds one frame, so this step is already past its end; the size checked next shows
    // that nothing was added.
    IO_Update();
    EXPECT_EQ(FileSize(file), static_cast<long long>(IO_FRAME_RECORD_SIZE));
}

TEST_F(IORecord, CorruptOrMissingPlaybackIsRefusedAndLiveInputRuns) {
    const std::string corrupt = TempPath("corrupt.rec");
    // One record and 17 bytes more is no whole number of records.
    WriteFile(corrupt, std::vector<uint8_t>(IO_FRAME_RECORD_SIZE + 17, 1));
    const std::string missing = TempPath("missing.rec");
    std::remove(missing.c_str());
    for (const std::string& file : {corrupt, missing}) {
        ::testing::internal::CaptureStdout();
        Start(file, false, true);
        std::string message = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(IO_IsPlayingBack()) << file;
        EXPECT_NE(message.find("using live input"), std::string::npos) << message;
        IO_Update();
        IO_OnKeyDown('L', 0, false);
        IO_Update();
        // The key arrives through the normal events, so the refused playback has not cut off live
        // input.
        EXPECT_TRUE(IO_GetKeyPressed('L')) << file;
    }
    const char* reason = nullptr;
    // An empty recording is valid and has no frames, while a size that is no multiple of a record,
    // or is negative, is refused.
    EXPECT_TRUE(IO_CheckRecordingSize(0, &reason));
    EXPECT_FALSE(IO_CheckRecordingSize(3035, &reason));
    EXPECT_FALSE(IO_CheckRecordingSize(-1, &reason));
}

}  // namespace
